#include "JpegWriter.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

namespace quillory {

using namespace Qt::StringLiterals;

QImage flattenedOnWhite(const QImage &image) {
    if (!image.hasAlphaChannel())
        return image;
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter(&flat).drawImage(0, 0, image);
    return flat;
}

bool writeJpeg(QIODevice *device, const QImage &image, int quality, QString *error) {
    if (image.isNull()) {
        if (error)
            *error = u"empty image"_s;
        return false;
    }
    QImageWriter writer(device, "jpeg");
    writer.setQuality(quality);
    if (writer.write(flattenedOnWhite(image)))
        return true;
    if (error)
        *error = writer.errorString();
    return false;
}

QByteArray encodeJpeg(const QImage &image, int quality) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!writeJpeg(&buffer, image, quality))
        return {};
    return data;
}

} // namespace quillory
