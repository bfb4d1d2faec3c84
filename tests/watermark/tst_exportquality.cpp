// The streamed export (full-size SIMD decode, resampled while rows arrive,
// libjpeg-turbo writer) against the export as it was made before: QImageReader
// for the orientation, a decode reduced by the DCT scale N/8, a bilinear
// QPainter pass to the export size and turn, QImageWriter at quality 92. The
// earlier path is kept here as the reference, so the comparison needs no
// stored output.

#include "ImageBytes.h"
#include "platform/JpegWriter.h"
#include "watermark/ExportDecoder.h"
#include "watermark/LargeImage.h"
#include "watermark/WatermarkEngine.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QTest>

#include <cmath>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

using namespace quillory;
using namespace Qt::StringLiterals;

namespace {

// ---- the earlier export path -------------------------------------------------

struct ErrorManager {
    // libjpeg's default error exit ends the process, so the jump buffer travels with the error
    // manager for referenceErrorExit to return through.
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

extern "C" void referenceErrorExit(j_common_ptr cinfo) {
    // The cast holds because base is the first member, so cinfo->err points at the whole
    // ErrorManager.
    std::longjmp(reinterpret_cast<ErrorManager *>(cinfo->err)->jump, 1);
}

// Picks the smallest scale n/8 whose output covers the target on both sides, and falls back to
// full size at n = 8. For a 4000x3000 source and a 2400x1800 target, 4/8 gives 2000x1500, which is
// too small, so 5/8 with 2500x1875 is used.
bool decodeScaled(const QByteArray &data, QSize target, QImage *out) {
    jpeg_decompress_struct cinfo;
    ErrorManager error;
    cinfo.err = jpeg_std_error(&error.base);
    error.base.error_exit = referenceErrorExit;
    // setjmp returns nonzero when a libjpeg error jumps back here. The decompressor is then
    // destroyed and false is returned, so previousDecode yields a null image.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    // JCS_EXT_BGRX, a libjpeg-turbo extension, writes four bytes per pixel: B, G, R, then a
    // filler. That is how Format_RGB32 lies in memory on little-endian machines, so rows land
    // straight in scanLine.
    cinfo.out_color_space = JCS_EXT_BGRX;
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
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out->scanLine(int(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// Maps stored-orientation coordinates of size `stored` onto the upright image. Rotate270 carries
// the mirror, flip and quarter-turn flags together, so it is caught first and given its own
// matrix; otherwise the three steps compose in that order. For Rotate90, (x, y) goes to (h - y,
// x), so the top-left corner lands top-right.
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

QImage previousDecode(const QByteArray &data) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The target is the export size of the image as stored, before any turn; a quarter turn makes
    // the canvas its transpose.
    const QSize target = watermark::exportSize(reader.size());
    const QImageIOHandler::Transformations orientation = reader.transformation();
    QImage decoded;
    if (!decodeScaled(data, target, &decoded))
        return {};
    const bool quarterTurn = orientation & QImageIOHandler::TransformationRotate90;
    QImage out(quarterTurn ? target.transposed() : target, QImage::Format_RGB32);
    QPainter painter(&out);
    // Source composition writes the pixels instead of blending them over the canvas, which the
    // QImage constructor left uninitialised.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Smoothing is used only when the decode is not already at the target size, as it is for 3200
    // scaled exactly by 6/8 to 2400.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, decoded.size() != target);
    painter.setTransform(orientationTransform(orientation, target));
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(target)), decoded);
    return out;
}

QByteArray previousEncode(const QImage &image) {
    // Uses the same quality value as the streamed writer, so both pipelines are compared at equal
    // settings.
    return testimages::encoded(image, "jpeg", kExportJpegQuality);
}

// ---- fixtures -------------------------------------------------------------------

// A camera-like scene: sky and ground gradients, hard and soft edges, a fine
// woven texture and sensor noise, so that a shifted, swapped or turned pixel
// shows.
QImage scene(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    const int w = size.width();
    const int h = size.height();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, h * 0.6);
    sky.setColorAt(0, QColor(40, 90, 170));
    sky.setColorAt(1, QColor(200, 215, 235));
    p.fillRect(QRectF(0, 0, w, h * 0.6), sky);
    QLinearGradient ground(0, h * 0.6, 0, h);
    ground.setColorAt(0, QColor(90, 120, 60));
    ground.setColorAt(1, QColor(50, 60, 30));
    p.fillRect(QRectF(0, h * 0.6, w, h * 0.4), ground);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 200, 60));
    p.drawEllipse(QPointF(w * 0.8, h * 0.18), w * 0.06, w * 0.06);
    p.setBrush(QColor(150, 40, 50));
    QPainterPath roof;
    roof.moveTo(w * 0.15, h * 0.55);
    roof.lineTo(w * 0.3, h * 0.35);
    roof.lineTo(w * 0.45, h * 0.55);
    p.drawPath(roof);
    p.setBrush(QColor(230, 225, 210));
    p.drawRect(QRectF(w * 0.18, h * 0.55, w * 0.24, h * 0.25));
    p.setBrush(QColor(30, 30, 35));
    p.drawRect(QRectF(w * 0.27, h * 0.65, w * 0.05, h * 0.15));
    p.end();

    // Weave on the wall: a period of 14 source pixels, about 8 in the export.
    quint32 seed = 12345;
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            int r = qRed(row[x]), g = qGreen(row[x]), b = qBlue(row[x]);
            if (x > w * 0.5 && x < w * 0.95 && y > h * 0.62 && y < h * 0.95) {
                const int weave = int(18 * std::sin(x * 0.45) * std::sin(y * 0.45));
                r += weave;
                g += weave;
                b += weave;
            }
            // A linear congruential step with a fixed seed makes the noise the same on every run.
            // Its top byte taken mod 7, minus 3, gives noise from -3 to 3.
            seed = seed * 1664525u + 1013904223u;
            const int noise = int((seed >> 24) % 7) - 3;
            // Clamping keeps each channel within 0 to 255 after adding a weave of up to ±18 and
            // the noise.
            row[x] = qRgb(std::clamp(r + noise, 0, 255), std::clamp(g + noise, 0, 255),
                          std::clamp(b + noise, 0, 255));
        }
    }
    return image;
}

// Both images must have the same size, since the loops walk y by x's rows and columns; the test
// checks both sizes first.
double psnr(const QImage &a, const QImage &b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int dr = qRed(p[col]) - qRed(q[col]);
            const int dg = qGreen(p[col]) - qGreen(q[col]);
            const int db = qBlue(p[col]) - qBlue(q[col]);
            sum += dr * dr + dg * dg + db * db;
        }
    }
    // Averages the squared error over all three channels. A mean of 6.5 gives 10 log10(65025 /
    // 6.5) ≈ 40.0 dB, the test's lower bound. Identical images give 0 and report 99 instead of
    // infinity.
    const double mse = sum / (3.0 * x.width() * x.height());
    return mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : 99;
}

} // namespace

class TestExportQuality : public QObject {
    Q_OBJECT

private slots:
    void matchesThePreviousExport_data() {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("output");
        // 4000 -> 2400: a full-size decode (the earlier path scaled by 5/8).
        QTest::newRow("4000x3000") << QSize(4000, 3000) << 1 << QSize(2400, 1800);
        // The phone held upright: the quarter turn through the row bands.
        QTest::newRow("4000x3000 turned right") << QSize(4000, 3000) << 6 << QSize(1800, 2400);
        QTest::newRow("3000x4000 upside down") << QSize(3000, 4000) << 3 << QSize(1800, 2400);
        // 6000 -> 2400: a decode at 1/2 (the earlier path scaled by 4/8, too).
        QTest::newRow("6000x2000") << QSize(6000, 2000) << 8 << QSize(800, 2400);
    }
    void matchesThePreviousExport() {
        QFETCH(QSize, source);
        QFETCH(int, orientation);
        QFETCH(QSize, output);
        // The scene is encoded at quality 90 and tagged with the orientation in little-endian byte
        // order.
        const QByteArray input =
            testimages::withOrientation(testimages::encoded(scene(source), "jpeg", 90), orientation,
                                        testimages::ByteOrder::Little);
        // Both paths get the same watermark through composeWatermarkedImage, so any difference
        // comes from decoding, resampling and encoding.
        WatermarkSettings style;
        style.opacity = 0.4;
        const QString title = u"青檀影像"_s;
        const QString subtitle = u"2026-12-15"_s;

        const QImage previousSource = previousDecode(input);
        // Checking the reference size here and the streamed size below keeps psnr working on two
        // images of equal size.
        QCOMPARE(previousSource.size(), output);
        const QByteArray previous = previousEncode(
            watermark::composeWatermarkedImage(previousSource, title, subtitle, style));

        QBuffer device;
        device.setData(input);
        QVERIFY(device.open(QIODevice::ReadOnly));
        const QByteArray streamed =
            encodeJpeg(watermark::composeWatermarkedImage(watermark::decodePhotoForExport(&device),
                                                          title, subtitle, style),
                       kExportJpegQuality);

        // Each result is compared after decoding its JPEG, so each includes its own encoder's
        // loss.
        const QImage before = QImage::fromData(previous, "jpeg");
        const QImage after = QImage::fromData(streamed, "jpeg");
        QCOMPARE(after.size(), output);
        const double db = psnr(before, after);
        qInfo("PSNR against the previous export: %.1f dB", db);
        QVERIFY2(db >= 40, qPrintable(u"%1 dB"_s.arg(db, 0, 'f', 1)));
    }
};

// Unlike the decoder test, this starts a GUI application for the painting done in scene and the
// watermark.
QTEST_MAIN(TestExportQuality)
#include "tst_exportquality.moc"
