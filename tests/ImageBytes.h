#pragma once

// Small encoded pictures for tests: an image's bytes in a given format, and a
// JPEG carrying an EXIF orientation the way a camera writes it.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

namespace testimages {

// quality -1 leaves the writer's own default.
inline QByteArray encoded(const QImage &image, const char *format = "jpeg", int quality = -1) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.write(image);
    return data;
}

// Cameras write the EXIF block in either byte order; readers must take both.
enum class ByteOrder { Big, Little };

// The JPEG with an APP1 EXIF block holding only the orientation tag, inserted
// right after SOI.
inline QByteArray withOrientation(QByteArray jpeg, int orientation,
                                  ByteOrder order = ByteOrder::Big) {
    const bool big = order == ByteOrder::Big;
    const auto u16 = [big](int v) {
        const char hi = char((v >> 8) & 0xff);
        const char lo = char(v & 0xff);
        return big ? QByteArray{} + hi + lo : QByteArray{} + lo + hi;
    };
    const auto u32 = [&u16, big](int v) {
        return big ? u16(v >> 16) + u16(v & 0xffff) : u16(v & 0xffff) + u16(v >> 16);
    };
    QByteArray tiff = big ? QByteArray("MM", 2) : QByteArray("II", 2);
    tiff += u16(42) + u32(8);              // first directory right after the header
    tiff += u16(1);                        // one entry
    tiff += u16(0x0112) + u16(3) + u32(1); // orientation, SHORT, one value
    tiff += u16(orientation) + u16(0);     // the value, padded to four bytes
    tiff += u32(0);                        // no next directory
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray app1("\xFF\xE1", 2);
    const int length = int(payload.size()) + 2; // JPEG lengths are big-endian
    app1 += char(length >> 8);
    app1 += char(length & 0xff);
    app1 += payload;
    jpeg.insert(2, app1);
    return jpeg;
}

} // namespace testimages
