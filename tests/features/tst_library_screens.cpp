// The gallery, edit and upload actions against a real reference service.
#include "ServiceFixture.h"
#include "features/gallery/GalleryController.h"
#include "features/gallery/PhotoEditController.h"
#include "features/upload/UploadController.h"
#include "state/AppState.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quillory;
using namespace quillory::test;
using namespace Qt::StringLiterals;

namespace {

class NoBiometrics final : public BiometricAuthenticator {
public:
    bool canEvaluate() const override { return false; }
    QCoro::Task<BiometricResult> evaluate(QString) override { co_return BiometricResult{}; }
};

// A signed-in member with a few photos of the fixture's service.
struct Library {
    explicit Library(int photos = 3)
        : client(service.baseUrl())
        , keychain(std::make_shared<MemoryCredentialBackend>())
        , preferences(dir.filePath(u"prefs.ini"_s))
        , state(AppStateDeps{&client, &keychain, &preferences, &biometrics}) {
        service.addAccount(u"ALICE"_s);
        await(state.login(u"alice"_s, QString::fromLatin1(ServiceFixture::kPassword)));
        for (int i = 1; i <= photos; ++i)
            await(client.uploadPhoto(
                *state.token(), makeJpeg(40, 30), u"p.jpg"_s,
                {{u"title"_s, u"图 %1"_s.arg(i)}, {u"purchaseDate"_s, u"2026-0%1-01"_s.arg(i)}}));
        await(state.refreshAll());
    }

    ServiceFixture service;
    QTemporaryDir dir;
    APIClient client;
    KeychainStore keychain;
    Preferences preferences;
    NoBiometrics biometrics;
    AppState state;
};

UploadDraftItem draft(const QString &title, const QByteArray &jpeg) {
    UploadDraftItem d;
    d.id = newRecordId();
    d.title = title;
    d.jpegData = jpeg;
    return d;
}

QStringList titles(const QList<UploadDraftItem> &drafts) {
    QStringList out;
    for (const UploadDraftItem &d : drafts)
        out.append(d.title);
    return out;
}

} // namespace

class TestLibraryScreens : public QObject {
    Q_OBJECT

private slots:
    void singleDelete() {
        Library lib;
        GalleryController gallery(&lib.state);
        const qint64 usedBefore = lib.state.storage().usedBytes;
        const QString id = lib.state.photos().first().id;
        await(gallery.deleteSinglePhotoTask(id));
        QCOMPARE(lib.state.photos().size(), 2);
        QCOMPARE(lib.state.toastMessage(), std::optional(u"已删除"_s));
        QVERIFY(lib.state.storage().usedBytes < usedBefore);

        // A photo that is already gone: the error is shown, the list stays.
        await(gallery.deleteSinglePhotoTask(id));
        QCOMPARE(lib.state.photos().size(), 2);
        QVERIFY(lib.state.toastMessage() != std::optional(u"已删除"_s));
    }

    void batchDeleteCountsOnlyWhatWasDeleted() {
        Library lib;
        GalleryController gallery(&lib.state);
        gallery.setManageMode(true);
        gallery.model()->toggleSelectAll();
        gallery.model()->toggleSelected(u"no-such-photo"_s); // one of the deletes fails
        QCOMPARE(gallery.model()->selectedCount(), 4);
        QSignalSpy busy(&gallery, &GalleryController::isBatchDeletingChanged);
        await(gallery.deleteSelectedPhotosTask());
        QCOMPARE(lib.state.toastMessage(), std::optional(u"已删除 3 张照片"_s));
        QVERIFY(!gallery.manageMode());
        QCOMPARE(gallery.model()->selectedCount(), 0);
        QVERIFY(lib.state.photos().isEmpty());
        QCOMPARE(busy.count(), 2);
        QCOMPARE(lib.state.storage().usedBytes, 0);
    }

    void editSave() {
        Library lib(1);
        PhotoItem photo = lib.state.photos().first();
        PhotoEditController edit(&lib.state, photo);
        QCOMPARE(edit.album(), u"未分类"_s);
        QCOMPARE(edit.purchaseDate(), QDate(2026, 1, 1));
        edit.refreshAlbumOptions();
        QCOMPARE(edit.albumOptions(), QStringList{u"未分类"_s});

        edit.setTitle(u" \t "_s);
        QVERIFY(!edit.canSave());
        edit.setTitle(u"\n"_s); // a line break counts as text for the button...
        QVERIFY(edit.canSave());
        await(edit.saveTask()); // ...but saving a blank title does nothing
        QVERIFY(!lib.state.toastMessage());

        edit.setTitle(u"  晚霞  "_s);
        edit.createCategory(u" 小票 "_s);
        edit.createCategory(u"小票"_s);
        QCOMPARE(edit.albumOptions(), (QStringList{u"未分类"_s, u"小票"_s}));
        edit.setPurchaseDate(QDate(2025, 3, 7));
        edit.setNote(u"\n\n午餐 32 元\n"_s);
        QSignalSpy closed(&edit, &PhotoEditController::closeRequested);
        await(edit.saveTask());
        QCOMPARE(closed.count(), 1);
        QCOMPARE(lib.state.toastMessage(), std::optional(u"已保存"_s));
        const PhotoItem saved = lib.state.photos().first();
        QCOMPARE(saved.title, u"晚霞"_s);
        QCOMPARE(saved.album, u"小票"_s);
        QCOMPARE(saved.purchaseDate, u"2025-03-07"_s);
        QCOMPARE(saved.note, u"午餐 32 元"_s);

        // Back to "未分类": an empty category is sent.
        PhotoEditController again(&lib.state, saved);
        again.setAlbum(u"未分类"_s);
        await(again.saveTask());
        QCOMPARE(lib.state.photos().first().album, QString());
    }

    void uploadBatch() {
        Library lib(0);
        UploadController upload(&lib.state);
        upload.setInitialDrafts({draft(u"一"_s, makeJpeg(30, 20)), draft(u"  "_s, makeJpeg(30, 20)),
                                 draft(u"三"_s, makeJpeg(30, 20))});
        upload.setNote(u" 备注 \n"_s);
        upload.setPurchaseDate(QDate(2024, 5, 17));
        QStringList progress;
        connect(&upload, &UploadController::progressTextChanged,
                [&] { progress.append(upload.progressText()); });
        QSignalSpy closed(&upload, &UploadController::closeRequested);
        await(upload.uploadAllTask());
        QCOMPARE(progress,
                 (QStringList{u"正在上传 1/3…"_s, u"正在上传 2/3…"_s, u"正在上传 3/3…"_s}));
        QCOMPARE(closed.count(), 1);
        QCOMPARE(lib.state.toastMessage(), std::optional(u"已上传 3 张照片"_s));
        QVERIFY(!upload.isUploading());
        QCOMPARE(lib.state.photos().size(), 3);
        QStringList stored;
        for (const PhotoItem &p : lib.state.photos()) {
            stored.append(p.title);
            QCOMPARE(p.album, QString()); // "未分类" goes out as ""
            QCOMPARE(p.purchaseDate, u"2024-05-17"_s);
            QCOMPARE(p.note, u"备注"_s);
        }
        stored.sort();
        QCOMPARE(stored, (QStringList{u"一"_s, u"三"_s, u"照片 2"_s}));
        QVERIFY(lib.state.storage().usedBytes > 0);
    }

    void uploadFailures() {
        // The first draft fails: nothing stored, the sheet keeps every draft.
        Library lib(0);
        UploadController upload(&lib.state);
        upload.setInitialDrafts({draft(u"坏"_s, "not a jpeg"), draft(u"好"_s, makeJpeg(30, 20))});
        QSignalSpy closed(&upload, &UploadController::closeRequested);
        await(upload.uploadAllTask());
        QCOMPARE(closed.count(), 0);
        QVERIFY(!upload.isUploading());
        QCOMPARE(upload.drafts()->count(), 2);
        QVERIFY(lib.state.photos().isEmpty());
        QVERIFY(lib.state.toastMessage().has_value());

        // The second of three fails: the first is stored and leaves the sheet;
        // the other two stay with their titles, and one toast says both what
        // went up and what stopped the run.
        UploadController second(&lib.state);
        second.setInitialDrafts({draft(u"甲"_s, makeJpeg(30, 20)), draft(u"乙"_s, "broken"),
                                 draft(u"丙"_s, makeJpeg(30, 20))});
        QSignalSpy secondClosed(&second, &UploadController::closeRequested);
        await(second.uploadAllTask());
        QCOMPARE(secondClosed.count(), 0);
        QCOMPARE(titles(second.drafts()->drafts()), (QStringList{u"乙"_s, u"丙"_s}));
        QCOMPARE(lib.state.photos().size(), 1);
        QCOMPARE(lib.state.photos().first().title, u"甲"_s);
        QCOMPARE(lib.state.toastMessage(),
                 std::optional(u"已上传 1 张照片，第 2 张上传失败：仅支持 JPEG 格式的照片"_s));
        QVERIFY(!second.isUploading());
        QVERIFY(second.canUpload());
    }

    void draftsFromPickedFiles() {
        QTemporaryDir dir;
        QImage image(60, 40, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QVERIFY(image.save(dir.filePath(u"a.png"_s)));
        QFile broken(dir.filePath(u"b.jpg"_s));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not an image");
        broken.close();
        QVERIFY(image.save(dir.filePath(u"c.jpg"_s)));
        const QList<QUrl> files{QUrl::fromLocalFile(dir.filePath(u"a.png"_s)),
                                QUrl::fromLocalFile(dir.filePath(u"b.jpg"_s)),
                                QUrl::fromLocalFile(dir.filePath(u"c.jpg"_s))};

        Library lib(0);
        GalleryController gallery(&lib.state);
        QSignalSpy ready(&gallery, &GalleryController::uploadDraftsReady);
        await(gallery.loadPickedPhotosTask(files));
        QCOMPARE(ready.count(), 1);
        const QList<UploadDraftItem> drafts = gallery.takePendingDrafts();
        QCOMPARE(titles(drafts), (QStringList{u"照片 1"_s, u"照片 3"_s}));
        QVERIFY(drafts[0].jpegData.startsWith("\xFF\xD8\xFF"));
        QCOMPARE(QImage::fromData(drafts[0].jpegData).size(), QSize(60, 40)); // full size

        // Adding more continues the numbering from the count at the start.
        UploadController upload(&lib.state);
        upload.setInitialDrafts(
            {draft(u"照片 1"_s, {}), draft(u"照片 2"_s, {}), draft(u"照片 3"_s, {})});
        upload.removeDraft(upload.drafts()->drafts().first().id);
        await(upload.appendMoreTask({files[0], files[2]}));
        QCOMPARE(titles(upload.drafts()->drafts()),
                 (QStringList{u"照片 2"_s, u"照片 3"_s, u"照片 3"_s, u"照片 4"_s}));

        // Nothing usable picked: no sheet.
        await(gallery.loadPickedPhotosTask({files[1]}));
        QCOMPARE(ready.count(), 1);
    }

    void removingTheLastDraftCloses() {
        Library lib(0);
        UploadController upload(&lib.state);
        upload.setInitialDrafts({draft(u"一"_s, {})});
        QVERIFY(upload.canUpload());
        QSignalSpy closed(&upload, &UploadController::closeRequested);
        upload.removeDraft(upload.drafts()->drafts().first().id);
        QCOMPARE(closed.count(), 1);
        QVERIFY(!upload.canUpload());
    }
};

QTEST_GUILESS_MAIN(TestLibraryScreens)
#include "tst_library_screens.moc"
