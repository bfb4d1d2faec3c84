#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class QIODevice;

namespace quillory {

// Qualities the client writes JPEG at: a picked photo going up to the
// service, and a watermarked copy going to the photo library or a file.
inline constexpr int kUploadJpegQuality = 90;
inline constexpr int kExportJpegQuality = 92;

// `image` over a white background, or `image` itself when it is opaque.
QImage flattenedOnWhite(const QImage &image);

// The one JPEG writer of the client, libjpeg-turbo fed straight from the
// image's rows (4:2:0, no EXIF block, density from the image). JPEG has no
// transparency, so an image with an alpha channel is composited onto white
// first (a transparent PNG keeps a white, not a black, background); a grey
// image stays one channel, any other becomes three. Fails for a null image
// or a device that does not take the bytes.
bool writeJpeg(QIODevice *device, const QImage &image, int quality, QString *error = nullptr);
// The same into memory; empty when the image cannot be encoded.
QByteArray encodeJpeg(const QImage &image, int quality);

} // namespace quillory
