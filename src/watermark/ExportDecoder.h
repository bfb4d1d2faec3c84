#pragma once

#include <QByteArray>
#include <QImage>

namespace quillory::watermark {

// Decodes photo file data for export: upright (its EXIF orientation applied,
// as a phone shows it) and already at the export's size, so no more pixels
// are decoded than the 2400-pixel output needs; a JPEG is reduced inside the
// decoder by DCT scaling. Throws watermark::ExportError (Decode) when the data
// is not a readable image.
QImage decodePhotoForExport(const QByteArray &data);

} // namespace quillory::watermark
