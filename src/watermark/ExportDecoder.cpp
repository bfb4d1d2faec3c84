#include "ExportDecoder.h"

#include "ExportError.h"
#include "LargeImage.h"
#include "WatermarkEngine.h"

#include <QBuffer>
#include <QImageIOHandler>
#include <QImageReader>
#include <QPainter>
#include <QTransform>

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace quillory::watermark {

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void throwDecodeError() {
    throw watermark::ExportError(watermark::ExportError::Kind::Decode);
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
    *out = watermark::allocateLargeImage(QSize(int(cinfo.output_width), int(cinfo.output_height)),
                                         QImage::Format_RGB32);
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

// Maps a w x h image in its stored orientation onto the upright image, the
// EXIF orientation read the way QImageReader's auto-transform applies it:
// mirror and flip first, then a quarter turn clockwise.
QTransform orientationTransform(QImageIOHandler::Transformations orientation, QSize stored) {
    const double w = stored.width();
    const double h = stored.height();
    if (orientation == QImageIOHandler::TransformationRotate270)
        return QTransform(0, -1, 1, 0, 0, w);
    QTransform t;
    if (orientation & QImageIOHandler::TransformationMirror)
        t *= QTransform(-1, 0, 0, 1, w, 0);
    if (orientation & QImageIOHandler::TransformationFlip)
        t *= QTransform(1, 0, 0, -1, 0, h);
    if (orientation & QImageIOHandler::TransformationRotate90)
        t *= QTransform(0, 1, -1, 0, h, 0);
    return t;
}

// `decoded` resampled to `target` (in stored orientation) and turned upright,
// in one pass into one new buffer.
QImage resampleUpright(const QImage &decoded, QSize target,
                       QImageIOHandler::Transformations orientation) {
    const bool quarterTurn = orientation & QImageIOHandler::TransformationRotate90;
    QImage out = watermark::allocateLargeImage(quarterTurn ? target.transposed() : target,
                                               QImage::Format_RGB32);
    if (out.isNull())
        throwDecodeError();
    QPainter painter(&out);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, decoded.size() != target);
    painter.setTransform(orientationTransform(orientation, target));
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(target)), decoded);
    return out;
}

} // namespace

QImage decodePhotoForExport(const QByteArray &data) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    if (!reader.canRead())
        throwDecodeError();
    const QSize stored = reader.size();
    if (!stored.isValid()) {
        // A format that tells its size only by decoding: decode, then reduce.
        QImage image = reader.read();
        if (image.isNull())
            throwDecodeError();
        const QSize out = exportSize(image.size());
        return image.size() == out
                   ? image
                   : image.scaled(out, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (stored.isEmpty())
        throwDecodeError();
    // The cap is on the long side, so the stored orientation gives the same size.
    const QSize target = exportSize(stored);

    if (reader.format() == "jpeg") {
        const QImageIOHandler::Transformations orientation = reader.transformation();
        QImage image;
        if (decodeJpegScaled(data, target, &image)) {
            // The DCT scale leaves the image at most twice the target size,
            // which bilinear filtering reduces without visible aliasing.
            if (image.size() == target && orientation == QImageIOHandler::TransformationNone)
                return image;
            return resampleUpright(image, target, orientation);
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

} // namespace quillory::watermark
