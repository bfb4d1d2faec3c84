#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

class QIODevice;

namespace quillory::watermark {

// Decodes a photo for export: upright (its EXIF orientation applied, as a
// phone shows it) and already at the export's size, in RGB32. A JPEG is
// decoded by libjpeg-turbo at the smallest of its fast DCT scales (1, 1/2,
// 1/4, 1/8) that still covers the export size and reduced the rest of the way
// while rows arrive, so neither the file nor the full-size image is ever held
// whole; other formats go through QImageReader. Throws
// watermark::ExportError (Decode) when the data is not a readable image.
QImage decodePhotoForExport(const QByteArray &data);
// The same, read from `device` (a file, say) as decoding proceeds.
QImage decodePhotoForExport(QIODevice *device);

// Only the JPEG path of the above, which loads no image plugin and needs no
// application object: empty when `device` does not hold a JPEG that
// libjpeg-turbo converts to RGB (another format, or CMYK), in which case
// nothing has been read from it. Throws ExportError (Decode) for a broken JPEG.
std::optional<QImage> decodeJpegForExport(QIODevice *device);

} // namespace quillory::watermark
