#include "ExportDecoder.h"

#include "WatermarkEngine.h"
#include "service/APIError.h"

#include <QBuffer>
#include <QImageIOHandler>
#include <QImageReader>
#include <QTransform>

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace quillory::WatermarkEngine {

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void throwDecodeError() {
    throw APIError(u"DECODE_ERROR"_s, u"图片解码失败"_s, 0);
}

struct JpegErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

extern "C" void jpegErrorExit(j_common_ptr cinfo) {
    auto *manager = reinterpret_cast<JpegErrorManager *>(cinfo->err);
    std::longjmp(manager->jump, 1);
}

extern "C" void jpegQuietMessage(j_common_ptr, int) {}

// Decodes into `out`, which the caller owns, reducing by the smallest DCT
// scale N/8 that still covers `target`. No C++ object with a destructor lives
// in this frame, so the longjmp of an error leaves nothing behind.
bool decodeJpegScaled(const QByteArray &data, QSize target, QImage *out) {
    jpeg_decompress_struct cinfo;
    JpegErrorManager error;
    cinfo.err = jpeg_std_error(&error.base);
    error.base.error_exit = jpegErrorExit;
    error.base.emit_message = jpegQuietMessage;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    cinfo.out_color_space = JCS_EXT_BGRX; // the byte order of QImage::Format_RGB32
    cinfo.scale_denom = 8;
    for (unsigned int n = 1; n <= 8; ++n) {
        cinfo.scale_num = n;
        jpeg_calc_output_dimensions(&cinfo);
        if (int(cinfo.output_width) >= target.width() &&
            int(cinfo.output_height) >= target.height())
            break;
    }
    jpeg_start_decompress(&cinfo);
    *out = QImage(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB32);
    if (out->isNull()) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out->scanLine(int(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

QImage rotated90(const QImage &image) {
    return image.transformed(QTransform().rotate(90));
}
QImage rotated270(const QImage &image) {
    return image.transformed(QTransform().rotate(270));
}

// The EXIF orientation, applied the way QImageReader's auto-transform does.
QImage applyOrientation(QImage image, QImageIOHandler::Transformations orientation) {
    if (orientation == QImageIOHandler::TransformationNone)
        return image;
    if (orientation == QImageIOHandler::TransformationRotate270)
        return rotated270(image);
    image = std::move(image).mirrored(orientation & QImageIOHandler::TransformationMirror,
                                      orientation & QImageIOHandler::TransformationFlip);
    if (orientation & QImageIOHandler::TransformationRotate90)
        image = rotated90(image);
    return image;
}

} // namespace

QImage decodePhotoForExport(const QByteArray &data) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!reader.canRead() || !stored.isValid() || stored.isEmpty())
        throwDecodeError();
    // The cap is on the long side, so the stored orientation gives the same size.
    const QSize target = exportSize(stored);

    if (reader.format() == "jpeg") {
        const QImageIOHandler::Transformations orientation = reader.transformation();
        QImage image;
        if (decodeJpegScaled(data, target, &image)) {
            if (image.size() != target)
                image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            return applyOrientation(std::move(image), orientation);
        }
        // Colour spaces libjpeg cannot convert (CMYK) go through the reader.
        buffer.seek(0);
        reader.setDevice(&buffer);
    }

    reader.setScaledSize(target);
    QImage image = reader.read();
    if (image.isNull())
        throwDecodeError();
    return image;
}

} // namespace quillory::WatermarkEngine
