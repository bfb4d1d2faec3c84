/*
 * Implements the folder-backed photo library and the save path that encodes an image away from the
 * calling thread. saveToPhotoLibrary asks the library for add-only access, encodes at export
 * quality on a worker, then hands the bytes to addPhoto. FolderPhotoLibrary answers both requests
 * synchronously: the access check creates the folder, and each photo goes to a freshly created
 * file.
 */
#include "PhotoLibrary.h"

#include "JpegWriter.h"
#include "service/APIError.h"

#include <QCoroFuture>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

namespace quillory {

using namespace Qt::StringLiterals;

// m_what is built from description, so description must stay declared before it; what() returns a
// pointer into m_what's bytes, which live as long as the error.
PhotoLibraryError::PhotoLibraryError(QString description_)
    : description(std::move(description_))
    , m_what(description.toUtf8()) {}

FolderPhotoLibrary::FolderPhotoLibrary(QString folder, std::function<QString()> fileStem)
    : m_folder(std::move(folder))
    , m_fileStem(std::move(fileStem)) {
    // An empty function falls back to "IMG_" plus the local time to the millisecond.
    if (!m_fileStem) {
        m_fileStem = [] {
            return u"IMG_"_s + QDateTime::currentDateTime().toString(u"yyyyMMdd_HHmmss_zzz"_s);
        };
    }
}

QString FolderPhotoLibrary::configuredFolder() {
    // A non-empty environment variable wins over the setting, which wins over the pictures
    // location.
    const QString fromEnv = qEnvironmentVariable("QUILLORY_PHOTO_LIBRARY");
    if (!fromEnv.isEmpty())
        return fromEnv;
    const QString fromSettings = QSettings().value(u"photo_library_folder"_s).toString();
    if (!fromSettings.isEmpty())
        return fromSettings;
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) + u"/青檀集"_s;
}

PhotoLibrary::Access FolderPhotoLibrary::checkAccess() const {
    // An empty folder is refused first; mkpath creates missing parents and also succeeds when the
    // folder already exists.
    if (m_folder.isEmpty() || !QDir().mkpath(m_folder))
        return Access::Denied;
    const QFileInfo info(m_folder);
    if (!info.isDir() || !info.isWritable())
        return Access::Denied;
    return Access::Authorized;
}

QString FolderPhotoLibrary::writeNewFile(const QByteArray &data) const {
    const QDir dir(m_folder);
    const QString stem = m_fileStem();
    // NewOnly creates the file exclusively, so an existing photo is never
    // replaced, not even by a save racing this one.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        // Up to 1000 names are tried: stem.jpg, then stem-1.jpg through stem-999.jpg.
        const QString name =
            attempt == 0 ? stem + u".jpg"_s : stem + u'-' + QString::number(attempt) + u".jpg"_s;
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // An existing file means the name is taken and the next suffix is tried; any other
            // open failure is thrown at once.
            if (file.exists())
                continue;
            throw PhotoLibraryError(file.errorString());
        }
        // A short write or failed flush removes the partial file, so no broken JPEG is left
        // behind.
        if (file.write(data) != data.size() || !file.flush()) {
            const QString error = file.errorString();
            file.remove();
            throw PhotoLibraryError(error);
        }
        file.close();
        // The full path of the new file is the asset identifier returned by addPhoto.
        return file.fileName();
    }
    throw PhotoLibraryError(u"No free file name in "_s + m_folder);
}

QCoro::Task<PhotoLibrary::Access> FolderPhotoLibrary::requestAddOnlyAccess() {
    co_return checkAccess();
}

QCoro::Task<QString> FolderPhotoLibrary::addPhoto(QByteArray jpegData) {
    co_return writeNewFile(jpegData);
}

namespace {

QByteArray encodeForLibrary(const QImage &image) {
    return encodeJpeg(image, kExportJpegQuality);
}

} // namespace

QCoro::Task<> saveToPhotoLibrary(QImage image, PhotoLibrary &library) {
    const PhotoLibrary::Access access = co_await library.requestAddOnlyAccess();
    // Limited access is accepted as well as full access; every other state stops the save before
    // encoding.
    if (access != PhotoLibrary::Access::Authorized && access != PhotoLibrary::Access::Limited)
        throw APIError(u"PHOTO_PERMISSION"_s, u"请在系统设置中允许访问相册以保存水印图"_s, 0);

    // Encoding a full export takes longer than a frame: keep it off this thread.
    // The function and its argument, not a lambda capturing `image`: g++ 12
    // destroys such a capture of a coroutine parameter once too often.
    const QByteArray data = co_await QtConcurrent::run(&encodeForLibrary, image);
    if (data.isEmpty())
        throw APIError(u"ENCODE_ERROR"_s, u"图片编码失败"_s, 0);

    // A PhotoLibraryError from addPhoto propagates to the caller unchanged.
    co_await library.addPhoto(data);
}

QCoro::Task<> saveToPhotoLibrary(QImage image) {
    // The library is a local of this coroutine, so it lives until the inner save has finished.
    FolderPhotoLibrary library(FolderPhotoLibrary::configuredFolder());
    co_await saveToPhotoLibrary(std::move(image), library);
}

} // namespace quillory
