/*
 * Runs saveToPhotoLibrary against FolderPhotoLibrary and against a hand-written PhotoLibrary. Each
 * save is a QCoro task run to the end by saveAndWait, which catches the task's exception inside a
 * wrapper coroutine and rethrows it on the test's side. Saved files must match Qt's own JPEG
 * writer at quality 92 byte for byte, and name clashes must gain numbered suffixes. Refused
 * access, failed encoding and errors of the library itself each surface as their own exception
 * type and code.
 */
#include "platform/PhotoLibrary.h"
#include "service/APIError.h"

#include <QBuffer>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace quillory;
using namespace Qt::StringLiterals;

namespace {

QImage photo() {
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(QColor(20, 140, 90));
    return image;
}

// The wrapper never throws itself, so waitFor always sees it finish; the caught exception leaves
// through the pointer instead.
QCoro::Task<> catching(QCoro::Task<> task, std::exception_ptr *error) {
    try {
        co_await std::move(task);
    } catch (...) {
        *error = std::current_exception();
    }
}

// Waits for the save and rethrows what it failed with (waitFor alone would
// wait forever for a task that throws).
void saveAndWait(const QImage &image, PhotoLibrary &library) {
    std::exception_ptr error;
    QCoro::waitFor(catching(saveToPhotoLibrary(image, library), &error));
    if (error)
        std::rethrow_exception(error);
}

// Runs the save and returns the error code it failed with, or "" on success.
QString save(const QImage &image, PhotoLibrary &library) {
    try {
        saveAndWait(image, library);
        return {};
    } catch (const APIError &error) {
        return error.code;
    }
}

QStringList files(const QString &folder) {
    // Sorted by name, so comparisons of file lists do not depend on directory order.
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

class TestPhotoLibrary : public QObject {
    Q_OBJECT

private slots:
    // A new JPEG at quality 92 in a folder created on demand.
    void savesNewJpeg() {
        QTemporaryDir root;
        // The album folder is two levels deep and does not exist yet, so the save has to create
        // every missing level.
        const QString folder = root.filePath(u"Pictures/青檀集"_s);
        FolderPhotoLibrary library(folder);
        QCOMPARE(save(photo(), library), QString());

        const QStringList saved = files(folder);
        QCOMPARE(saved.size(), 1);
        QVERIFY(saved.first().endsWith(u".jpg"_s));
        QFile file(QDir(folder).filePath(saved.first()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray expected;
        QBuffer buffer(&expected);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        // The expected bytes come from QImageWriter at quality 92 on the same image, so the byte
        // comparison fails if the library encodes at another quality or adds data.
        writer.setQuality(92);
        QVERIFY(writer.write(photo()));
        QCOMPARE(file.readAll(), expected);
    }

    void neverOverwrites() {
        QTemporaryDir root;
        // The name generator always returns the same base, so every save collides: the expected
        // list shows suffixes -1 and -2 counted up, and the file that was there keeps its content.
        FolderPhotoLibrary library(root.path(), [] { return u"IMG_fixed"_s; });
        QFile existing(root.filePath(u"IMG_fixed.jpg"_s));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("an earlier photo");
        existing.close();

        QCOMPARE(save(photo(), library), QString());
        QCOMPARE(save(photo(), library), QString());

        QCOMPARE(files(root.path()),
                 QStringList({u"IMG_fixed-1.jpg"_s, u"IMG_fixed-2.jpg"_s, u"IMG_fixed.jpg"_s}));
        QVERIFY(existing.open(QIODevice::ReadOnly));
        QCOMPARE(existing.readAll(), QByteArray("an earlier photo"));
    }

    // Refused access fails before anything is encoded, so even an image that
    // cannot be encoded reports the permission.
    void refusedAccess_data() {
        QTest::addColumn<QImage>("image");
        QTest::newRow("photo") << photo();
        QTest::newRow("unencodable") << QImage();
    }
    void refusedAccess() {
        QFETCH(QImage, image);
        QTemporaryDir root;
        // A folder below a plain file can never be created, not even by root.
        QFile blocker(root.filePath(u"file"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        FolderPhotoLibrary library(root.filePath(u"file/album"_s));
        try {
            saveAndWait(image, library);
            QFAIL("saved without access");
        } catch (const APIError &error) {
            QCOMPARE(error.code, u"PHOTO_PERMISSION"_s);
            QCOMPARE(error.message, u"请在系统设置中允许访问相册以保存水印图"_s);
            // statusCode 0 sets these local failures apart from errors that carry a server status.
            QCOMPARE(error.statusCode, 0);
        }
    }

    void encodeFailure() {
        QTemporaryDir root;
        FolderPhotoLibrary library(root.path());
        try {
            saveAndWait(QImage(), library);
            QFAIL("saved an empty image");
        } catch (const APIError &error) {
            QCOMPARE(error.code, u"ENCODE_ERROR"_s);
            QCOMPARE(error.message, u"图片编码失败"_s);
            QCOMPARE(error.statusCode, 0);
        }
        // The failed encode leaves no file behind, not even an empty one.
        QVERIFY(files(root.path()).isEmpty());
    }

    // A failure of the library itself comes through with its own description.
    void libraryErrorPassesThrough() {
        struct FailingLibrary : PhotoLibrary {
            // Access is granted so the save reaches addPhoto, whose PhotoLibraryError must arrive
            // as that type for the catch below to match.
            QCoro::Task<Access> requestAddOnlyAccess() override { co_return Access::Limited; }
            QCoro::Task<QString> addPhoto(QByteArray) override {
                throw PhotoLibraryError(u"disk full"_s);
                // The co_return makes this function a coroutine, so the thrown error is carried by
                // the returned task instead of escaping the call directly.
                co_return QString();
            }
        } library;
        try {
            saveAndWait(photo(), library);
            QFAIL("no error");
        } catch (const PhotoLibraryError &error) {
            QCOMPARE(error.description, u"disk full"_s);
        }
    }

    void configuredFolder() {
        // The environment variable overrides the folder; once it is unset, the default is the
        // Pictures location with the album name appended.
        qputenv("QUILLORY_PHOTO_LIBRARY", "/tmp/somewhere");
        QCOMPARE(FolderPhotoLibrary::configuredFolder(), u"/tmp/somewhere"_s);
        qunsetenv("QUILLORY_PHOTO_LIBRARY");
        QCOMPARE(FolderPhotoLibrary::configuredFolder(),
                 QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) + u"/青檀集"_s);
    }
};

QTEST_GUILESS_MAIN(TestPhotoLibrary)
#include "tst_photolibrary.moc"
