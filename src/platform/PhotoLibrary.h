#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <QCoroTask>

#include <exception>
#include <functional>

namespace quillory {

// The device's photo library, as far as the client uses it: ask for add-only
// access, then add a new photo from encoded image data.
class PhotoLibrary {
public:
    enum class Access { NotDetermined, Restricted, Denied, Authorized, Limited };

    virtual ~PhotoLibrary() = default;

    virtual QCoro::Task<Access> requestAddOnlyAccess() = 0;
    // Adds one new photo; fails with PhotoLibraryError. Returns an identifier
    // of the new asset.
    virtual QCoro::Task<QString> addPhoto(QByteArray jpegData) = 0;
};

// A failure reported by the photo library itself, with its own description.
class PhotoLibraryError : public std::exception {
public:
    explicit PhotoLibraryError(QString description);

    QString description;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QByteArray m_what;
};

// Desktop stand-in: the library is a folder, each asset a new JPEG file in it.
// Add access is granted when the folder can be created and written.
class FolderPhotoLibrary : public PhotoLibrary {
public:
    // `fileStem` names new files (without extension); by default the current
    // time to the millisecond. A name already taken gets "-1", "-2", ...
    explicit FolderPhotoLibrary(QString folder, std::function<QString()> fileStem = {});

    // QUILLORY_PHOTO_LIBRARY in the environment, else the "photo_library_folder"
    // setting, else Pictures/青檀集 under the user's pictures location.
    static QString configuredFolder();

    const QString &folder() const { return m_folder; }

    QCoro::Task<Access> requestAddOnlyAccess() override;
    QCoro::Task<QString> addPhoto(QByteArray jpegData) override;

    // The synchronous work behind the two operations.
    Access checkAccess() const;
    QString writeNewFile(const QByteArray &data) const;

private:
    QString m_folder;
    std::function<QString()> m_fileStem;
};

// Stores `image` as a new JPEG photo (quality 92) in `library`. Fails with
// APIError "PHOTO_PERMISSION" when add access is refused (before anything is
// encoded), "ENCODE_ERROR" when encoding gives no data, or with the library's
// own PhotoLibraryError. The encoding runs on a worker thread.
QCoro::Task<> saveToPhotoLibrary(QImage image, PhotoLibrary &library);
// The same with the device's photo library (FolderPhotoLibrary::configuredFolder()).
QCoro::Task<> saveToPhotoLibrary(QImage image);

} // namespace quillory
