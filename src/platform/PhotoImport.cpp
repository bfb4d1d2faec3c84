/*
 * Turns picked image files into upload drafts. importImage decodes with the stored orientation
 * applied, flattens onto white and encodes at upload quality; importImageFile adds a new record
 * id, a thumbnail and the title; importPickedImages runs importImageFile on a worker thread, one
 * file at a time.
 */
#include "PhotoImport.h"

#include "JpegWriter.h"
#include "records/Flexible.h"

#include <QCoroFuture>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>

namespace quillory {

using namespace Qt::StringLiterals;

namespace {
constexpr int kThumbnailSide = 162; // 54 points at 3x
}

std::optional<ImportedImage> importImage(const QString &path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage decoded = reader.read();
    if (decoded.isNull())
        return std::nullopt;
    ImportedImage imported;
    // Flattened before encoding so the kept image and its JPEG share the same white background.
    imported.image = flattenedOnWhite(decoded);
    imported.jpegData = encodeJpeg(imported.image, kUploadJpegQuality);
    if (imported.jpegData.isEmpty())
        return std::nullopt;
    return imported;
}

std::optional<UploadDraftItem> importImageFile(const QString &path, const QString &title) {
    std::optional<ImportedImage> imported = importImage(path);
    if (!imported)
        return std::nullopt;
    UploadDraftItem draft;
    draft.id = newRecordId();
    // KeepAspectRatioByExpanding makes both sides at least 162: a 4000×3000 photo becomes 216×162.
    draft.thumbnail = imported->image.scaled(
        kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    draft.jpegData = std::move(imported->jpegData);
    draft.title = title;
    return draft;
}

QCoro::Task<QList<UploadDraftItem>> importPickedImages(QList<QUrl> files, int firstNumber) {
    QList<UploadDraftItem> drafts;
    // Files past the limit are ignored, not reported.
    const qsizetype count = std::min<qsizetype>(files.size(), kMaxPickedImages);
    for (qsizetype p = 0; p < count; ++p) {
        // A non-local URL is handed to QImageReader in its string form.
        const QString path = files[p].isLocalFile() ? files[p].toLocalFile() : files[p].toString();
        const QString title = u"照片 %1"_s.arg(firstNumber + p);
        // Awaiting each run before starting the next keeps one decode at a time and picker order;
        // a failed file is dropped while its number stays used.
        auto draft = co_await QtConcurrent::run(importImageFile, path, title);
        if (draft)
            drafts.append(std::move(*draft));
    }
    co_return drafts;
}

} // namespace quillory
