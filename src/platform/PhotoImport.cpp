#include "PhotoImport.h"

#include "records/Flexible.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

namespace quillory {

namespace {
constexpr int kThumbnailSide = 162; // 54 points at 3x
}

std::optional<UploadDraftItem> importImageFile(const QString &path, const QString &title) {
    QImageReader reader(path);
    reader.setAutoTransform(true); // upright, as the camera meant it
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    if (image.hasAlphaChannel()) {
        // JPEG has no transparency: flatten onto white rather than black.
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter(&flat).drawImage(0, 0, image);
        image = flat;
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    if (!writer.write(image))
        return std::nullopt;
    UploadDraftItem draft;
    draft.id = newRecordId();
    draft.thumbnail = image.scaled(kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatioByExpanding,
                                   Qt::SmoothTransformation);
    draft.jpegData = buffer.data();
    draft.title = title;
    return draft;
}

QCoro::Task<QList<UploadDraftItem>> importPickedImages(QList<QUrl> files, int firstNumber) {
    QList<UploadDraftItem> drafts;
    const qsizetype count = std::min<qsizetype>(files.size(), kMaxPickedImages);
    for (qsizetype p = 0; p < count; ++p) {
        const QString path = files[p].isLocalFile() ? files[p].toLocalFile() : files[p].toString();
        const QString title = QStringLiteral("照片 %1").arg(firstNumber + p);
        auto draft = co_await QtConcurrent::run(importImageFile, path, title);
        if (draft)
            drafts.append(std::move(*draft));
    }
    co_return drafts;
}

} // namespace quillory
