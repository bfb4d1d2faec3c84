/*
 * Checks the streaming resampler and the upright writer. resample() feeds the source to
 * StreamingResampler one row at a time and copies each row it emits into the output. It gives a
 * null image when rows come out of order, when their count differs from the target height, or when
 * the resampler does not report itself complete. A flat colour, a ramp and a same-size copy test
 * the filter. turnsUpright writes a numbered 37x21 image through UprightWriter for each of the
 * eight orientations and checks where each stored pixel lands.
 */
#include "watermark/Resampler.h"

#include <QTest>
#include <QTransform>

#include <cstring>

using namespace quillory;
using namespace quillory::watermark;

namespace {

// Streams `source` through a resampler to `target`; every output row must
// come once and in order.
QImage resample(const QImage &source, QSize target) {
    StreamingResampler resampler(source.size(), target);
    QImage out(target, QImage::Format_RGB32);
    // Rows the resampler never hands back stay magenta, so a missing row fails any pixel
    // comparison.
    out.fill(Qt::magenta);
    int expected = 0;
    bool inOrder = true;
    for (int y = 0; y < source.height(); ++y) {
        resampler.addRow(reinterpret_cast<const QRgb *>(source.constScanLine(y)),
                         [&](int row, const QRgb *pixels) {
                             // Counts every emitted row and checks that each one is the next
                             // expected index.
                             inOrder = inOrder && row == expected++;
                             std::memcpy(out.scanLine(row), pixels,
                                         size_t(target.width()) * sizeof(QRgb));
                         });
    }
    if (!inOrder || !resampler.isComplete() || expected != target.height())
        return {};
    return out;
}

// A different value at every pixel, in every channel.
QImage numbered(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y,
                           qRgb((x * 7 + y) & 0xff, (y * 5 + x * 3) & 0xff, (x + y * 11) & 0xff));
    }
    return image;
}

} // namespace

class TestResampler : public QObject {
    Q_OBJECT

private slots:
    void keepsAnEvenColourExactly_data() {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("target");
        QTest::newRow("4000 -> 2400") << QSize(400, 300) << QSize(240, 180);
        QTest::newRow("just under") << QSize(250, 187) << QSize(240, 180);
        QTest::newRow("by a third") << QSize(301, 97) << QSize(100, 32);
        QTest::newRow("one direction only") << QSize(160, 90) << QSize(96, 90);
        QTest::newRow("to a single pixel") << QSize(7, 5) << QSize(1, 1);
        // Also enlarges, by unequal factors of 1.7 across and 2.3 down.
        QTest::newRow("enlarged") << QSize(10, 10) << QSize(17, 23);
    }
    // The weights of every output pixel sum exactly to one: no brightening,
    // darkening or seam, at the edges either.
    void keepsAnEvenColourExactly() {
        QFETCH(QSize, source);
        QFETCH(QSize, target);
        QImage image(source, QImage::Format_RGB32);
        image.fill(QColor(201, 37, 118));
        const QImage out = resample(image, target);
        QVERIFY(!out.isNull());
        for (int y = 0; y < target.height(); ++y) {
            for (int x = 0; x < target.width(); ++x)
                QCOMPARE(out.pixel(x, y), qRgb(201, 37, 118));
        }
    }

    // A ramp stays a ramp: the tent is symmetric, so inside the image each
    // output pixel is the ramp's value at the pixel's centre; a filter off by
    // a pixel, or a channel mixed into another, shows.
    void followsARampAtThePixelCentres() {
        const QSize source(250, 12);
        const QSize target(150, 6);
        QImage image(source, QImage::Format_RGB32);
        for (int y = 0; y < source.height(); ++y) {
            for (int x = 0; x < source.width(); ++x)
                image.setPixel(x, y, qRgb(x, 249 - x, 20 * y));
        }
        const QImage out = resample(image, target);
        QVERIFY(!out.isNull());
        for (int x = 2; x < target.width() - 2; ++x) {
            // The output centre x + 0.5 is scaled by 250/150 and shifted back half a pixel to a
            // source index. For x = 2 that is 3.67, so red must be 4 within the 0.51 tolerance.
            // Vertically the factor is 2, so row 1 is centred on 2.5 and blue must be 50. Two
            // columns and one row at each border are skipped, where the tent reaches past the
            // image.
            const double centre = (x + 0.5) * 250 / 150 - 0.5; // in source pixels
            for (int y = 1; y < target.height() - 1; ++y) {
                const QRgb c = out.pixel(x, y);
                QVERIFY2(qAbs(qRed(c) - centre) <= 0.51 &&
                             qAbs(qGreen(c) - (249 - centre)) <= 0.51 &&
                             qAbs(qBlue(c) - 20 * ((y + 0.5) * 2 - 0.5)) <= 0.51,
                         qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
            }
        }
    }

    void sameSizeIsACopy() {
        const QImage image = numbered({37, 19});
        // Equal sizes must give back every pixel unchanged.
        QCOMPARE(resample(image, image.size()), image);
    }

    void turnsUpright_data() {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QTransform>("transform"); // upright = stored mapped by this
        // 37 x 21: rows that do not fill a whole band of 16.
        const double w = 37, h = 21;
        QTest::newRow("1") << 1 << QTransform();
        QTest::newRow("2 mirrored") << 2 << QTransform(-1, 0, 0, 1, w - 1, 0);
        QTest::newRow("3 upside down") << 3 << QTransform(-1, 0, 0, -1, w - 1, h - 1);
        QTest::newRow("4 flipped") << 4 << QTransform(1, 0, 0, -1, 0, h - 1);
        QTest::newRow("5 transposed") << 5 << QTransform(0, 1, 1, 0, 0, 0);
        // Each matrix maps a stored pixel index to its upright index, so the offsets use w - 1 and
        // h - 1. For 6, (x, y) goes to (20 - y, x), so the stored top-left pixel ends in the last
        // column of the 21-wide upright image.
        QTest::newRow("6 turned right") << 6 << QTransform(0, 1, -1, 0, h - 1, 0);
        QTest::newRow("7 transversed") << 7 << QTransform(0, -1, -1, 0, h - 1, w - 1);
        QTest::newRow("8 turned left") << 8 << QTransform(0, -1, 1, 0, 0, w - 1);
    }
    void turnsUpright() {
        QFETCH(int, orientation);
        QFETCH(QTransform, transform);
        const QImage stored = numbered({37, 21});
        const auto o = Orientation(orientation);
        // When swapsAxes is true the upright image is 21x37; otherwise it keeps the stored 37x21.
        QImage upright(swapsAxes(o) ? stored.size().transposed() : stored.size(),
                       QImage::Format_RGB32);
        // Every stored pixel is checked at its mapped place, and each mapping reaches every
        // upright pixel once, so an unwritten magenta pixel shows as a mismatch.
        upright.fill(Qt::magenta);
        UprightWriter writer(&upright, stored.size(), o);
        for (int y = 0; y < stored.height(); ++y)
            writer.writeRow(y, reinterpret_cast<const QRgb *>(stored.constScanLine(y)));
        // finish is called once, after the last row and before the upright image is read.
        writer.finish();
        for (int y = 0; y < stored.height(); ++y) {
            for (int x = 0; x < stored.width(); ++x) {
                const QPoint to = transform.map(QPoint(x, y));
                QVERIFY2(upright.pixel(to) == stored.pixel(x, y),
                         qPrintable(QStringLiteral("stored (%1, %2)").arg(x).arg(y)));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestResampler)
#include "tst_resampler.moc"
