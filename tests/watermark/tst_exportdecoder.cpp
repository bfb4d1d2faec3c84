/*
 * Tests decodePhotoForExport, both from bytes and from a device, and decodeJpegForExport. Each
 * test image is white with a red top-left quadrant and is encoded and given an EXIF orientation by
 * the testimages helpers. The decoded size shows the reduction, and the quadrant left red shows
 * how the pixels were turned or mirrored. Further slots check that the JPEG-only path leaves other
 * formats unread, that a cut JPEG still decodes at full size, and that unreadable input throws an
 * ExportError of kind Decode.
 */
#include "ImageBytes.h"
#include "watermark/ExportDecoder.h"
#include "watermark/ExportError.h"

#include <QBuffer>
#include <QPainter>
#include <QTest>

using namespace quillory;
using namespace Qt::StringLiterals;

namespace {

// White with a red top-left quadrant, so every turn and mirror shows.
QImage quadrantImage(QSize size, QImage::Format format = QImage::Format_RGB32) {
    QImage image(size, format);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, size.width() / 2, size.height() / 2), Qt::red);
    return image;
}

QByteArray encode(const QImage &image, const char *format) {
    return testimages::encoded(image, format, 95);
}

using testimages::withOrientation;

bool isRed(QRgb c) {
    // The loose thresholds allow for JPEG colour error. White fails on green and blue. A grey
    // pixel with red above 200 also has green above 200, so grey never counts as red.
    return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80;
}

// Which quadrant (0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right) is red.
int redQuadrant(const QImage &image) {
    // Samples only the centre of each quadrant, away from the borders that JPEG softens; for 64x32
    // the points are (16,8), (48,8), (16,24) and (48,24).
    const int w = image.width(), h = image.height();
    const QPoint centres[] = {
        {w / 4, h / 4}, {3 * w / 4, h / 4}, {w / 4, 3 * h / 4}, {3 * w / 4, 3 * h / 4}};
    // Gives -1 when no quadrant is red, as the greyscale row expects, and -2 when two are, which
    // matches no row.
    int found = -1;
    for (int i = 0; i < 4; ++i) {
        if (isRed(image.pixel(centres[i]))) {
            if (found >= 0)
                return -2;
            found = i;
        }
    }
    return found;
}

} // namespace

class TestExportDecoder : public QObject {
    Q_OBJECT

private slots:
    void sizeAndOrientation_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("quadrant");

        const QByteArray small = encode(quadrantImage({64, 32}), "jpeg");
        QTest::newRow("no orientation") << small << QSize(64, 32) << 0;
        QTest::newRow("1 upright") << withOrientation(small, 1) << QSize(64, 32) << 0;
        QTest::newRow("2 mirrored") << withOrientation(small, 2) << QSize(64, 32) << 1;
        QTest::newRow("3 upside down") << withOrientation(small, 3) << QSize(64, 32) << 3;
        QTest::newRow("5 transposed") << withOrientation(small, 5) << QSize(32, 64) << 0;
        // Turning right carries the top-left corner to the top-right, so a 64x32 image becomes
        // 32x64 with red in quadrant 1.
        QTest::newRow("6 turned right") << withOrientation(small, 6) << QSize(32, 64) << 1;
        QTest::newRow("7 transversed") << withOrientation(small, 7) << QSize(32, 64) << 3;
        QTest::newRow("8 turned left") << withOrientation(small, 8) << QSize(32, 64) << 2;

        // Reduced inside the decoder (DCT scale 5/8, then 2500 -> 2400), then turned.
        const QByteArray large = encode(quadrantImage({4000, 2000}), "jpeg");
        // 2400 over the long side of 4000 is a factor of 0.6, which gives 1200 for the short side
        // of 2000.
        QTest::newRow("large") << large << QSize(2400, 1200) << 0;
        QTest::newRow("large turned right") << withOrientation(large, 6) << QSize(1200, 2400) << 1;
        // 3200 -> 2400 is exactly the DCT scale 6/8.
        QTest::newRow("exact DCT scale")
            << encode(quadrantImage({3200, 1600}), "jpeg") << QSize(2400, 1200) << 0;
        // 3000x1000 is reduced by 0.8 to 2400x800.
        QTest::newRow("greyscale jpeg")
            << encode(quadrantImage({3000, 1000}, QImage::Format_Grayscale8), "jpeg")
            << QSize(2400, 800) << -1; // grey has no red; checked for size only
        QTest::newRow("png") << encode(quadrantImage({3000, 1500}), "png") << QSize(2400, 1200)
                             << 0;
    }
    void sizeAndOrientation() {
        QFETCH(QByteArray, data);
        const QImage image = watermark::decodePhotoForExport(data);
        QTEST(image.size(), "size");
        QTEST(redQuadrant(image), "quadrant");

        // Read from a device as decoding goes, the same pixels.
        QBuffer device;
        device.setData(data);
        QVERIFY(device.open(QIODevice::ReadOnly));
        // The QImage comparison covers size and every pixel, so the two overloads must decode
        // identically.
        QCOMPARE(watermark::decodePhotoForExport(&device), image);
    }

    // The plugin-free path takes JPEGs only, and leaves anything else unread
    // for the general reader.
    void jpegPathLeavesOtherFormats_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("decoded");
        QTest::newRow("jpeg") << encode(quadrantImage({64, 32}), "jpeg") << true;
        QTest::newRow("png") << encode(quadrantImage({64, 32}), "png") << false;
        QTest::newRow("bmp") << encode(quadrantImage({64, 32}), "bmp") << false;
    }
    void jpegPathLeavesOtherFormats() {
        QFETCH(QByteArray, data);
        QBuffer device;
        device.setData(data);
        QVERIFY(device.open(QIODevice::ReadOnly));
        const std::optional<QImage> image = watermark::decodeJpegForExport(&device);
        QTEST(image.has_value(), "decoded");
        if (!image)
            QCOMPARE(device.pos(), 0);
        else
            QCOMPARE(image->size(), QSize(64, 32));
    }

    // A file cut in its pixel data, as from an interrupted copy: decoded in
    // full size, the missing part filled, as before.
    void cutJpegStillDecodes() {
        const QByteArray whole = encode(quadrantImage({3000, 2000}), "jpeg");
        // Keeps the first two thirds of the bytes, so the header survives and only the scan data
        // is cut. The size is still 3000x2000 reduced by 0.8, and the red quadrant lies in the top
        // half of the picture.
        const QByteArray cut = whole.left(whole.size() * 2 / 3);
        QCOMPARE(watermark::decodePhotoForExport(cut).size(), QSize(2400, 1600));
        QBuffer device;
        device.setData(cut);
        QVERIFY(device.open(QIODevice::ReadOnly));
        const QImage image = watermark::decodePhotoForExport(&device);
        QCOMPARE(image.size(), QSize(2400, 1600));
        QCOMPARE(redQuadrant(image), 0);
    }

    void badData_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("not an image at all");
        QTest::newRow("JPEG start only") << QByteArray("\xFF\xD8\xFF", 3);
        QTest::newRow("PNG signature only") << QByteArray("\x89PNG\r\n\x1a\n", 8);
        QTest::newRow("JPEG cut in its header") << encode(quadrantImage({64, 32}), "jpeg").left(40);
    }
    void badData() {
        QFETCH(QByteArray, data);
        // A decode that returns fails through QFAIL, and an exception of any other type escapes
        // the slot and fails the test too, so only an ExportError of kind Decode passes.
        try {
            watermark::decodePhotoForExport(data);
            QFAIL("decoded bad data");
        } catch (const watermark::ExportError &error) {
            QCOMPARE(error.kind, watermark::ExportError::Kind::Decode);
        }
    }
};

// Runs under a core application; nothing here draws text or needs a window.
QTEST_GUILESS_MAIN(TestExportDecoder)
#include "tst_exportdecoder.moc"
