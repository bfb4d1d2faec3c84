#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace quillory {

// One picked image waiting for upload.
struct UploadDraftItem {
    QString id;
    QImage thumbnail;    // small, for the draft's row (the full image is not kept)
    QByteArray jpegData; // the whole picture, upright, as JPEG at quality 0.9
    QString title;
};

// A picture prepared for upload: upright (EXIF orientation applied, as the
// camera meant it), transparent parts on white, and that image as JPEG at
// quality 0.9 at its full size.
struct ImportedImage {
    QImage image;
    QByteArray jpegData;
};

// The picker hands over at most this many images at once.
inline constexpr int kMaxPickedImages = 20;

// The one import path of pictures for upload, used by the upload sheet and
// the command line. Absent when the file cannot be read, decoded or encoded.
// Blocking: the app calls it off the UI thread.
std::optional<ImportedImage> importImage(const QString &path);

// importImage() as a draft with a thumbnail and the given title.
std::optional<UploadDraftItem> importImageFile(const QString &path, const QString &title);

// Turns picked files into drafts, one after another on a worker thread, in
// picker order; the titles are "照片 N" with N = firstNumber + position, so
// skipped files leave gaps. Only the first kMaxPickedImages files are taken.
QCoro::Task<QList<UploadDraftItem>> importPickedImages(QList<QUrl> files, int firstNumber);

} // namespace quillory
