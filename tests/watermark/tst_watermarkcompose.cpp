/*
 * Renders the watermark onto plain grey images with composeWatermarkedImage and checks the result
 * by sampling brightness inside rectangles rotated with the text. Tile positions come from
 * expectedTiles in the shared pixel helpers, given the gaps the parameter tests derive for scale
 * 2. insideCanvas skips any sample rectangle that would leave the image after rotation. QTEST_MAIN
 * with QGuiApplication included creates a GUI application, which QPainter needs for drawing text.
 */
#include "WatermarkPixels.h"
#include "watermark/WatermarkEngine.h"

#include <QGuiApplication>
#include <QTest>

using namespace quillory;
using namespace Qt::StringLiterals;
using namespace watermark_test;

namespace {

const QString title = u"青檀影像"_s;
const QString date = u"2026-12-15"_s;

// Even mid grey 128 in the requested format, so any pixel far from 128 was drawn by the watermark.
QImage grey(QSize size, QImage::Format format = QImage::Format_RGB32) {
    QImage image(size, format);
    image.fill(QColor(128, 128, 128));
    return image;
}

// The default style, strongest opacity, so text stands out from the grey.
WatermarkSettings strongStyle(const QString &color = u"#FFFFFF"_s) {
    WatermarkSettings s;
    // 0.7 is the highest opacity; the parameter tests show that 0.9 is clamped to it.
    s.opacity = 0.7;
    s.color = color;
    return s;
}

} // namespace

class TestWatermarkCompose : public QObject {
    Q_OBJECT

private slots:
    void outputIsOpaqueAtExportSize_data() {
        QTest::addColumn<QImage>("source");
        QTest::addColumn<QSize>("expected");
        // 4800 wide is halved to the 2400 cap, so its 600-pixel height becomes 300.
        QTest::newRow("wide, reduced") << grey({4800, 600}) << QSize(2400, 300);
        QTest::newRow("under the cap") << grey({1000, 500}) << QSize(1000, 500);
        // A source with an alpha channel must still come out without one.
        QTest::newRow("transparent source")
            << grey({300, 300}, QImage::Format_ARGB32) << QSize(300, 300);
        QTest::newRow("greyscale source")
            << grey({200, 100}, QImage::Format_Grayscale8) << QSize(200, 100);
        // A null source still yields a 1 x 1 image, the same size exportSize gives for an empty
        // size.
        QTest::newRow("null source") << QImage() << QSize(1, 1);
    }
    void outputIsOpaqueAtExportSize() {
        QFETCH(QImage, source);
        const QImage out = watermark::composeWatermarkedImage(source, title, date, strongStyle());
        QTEST(out.size(), "expected");
        QVERIFY(!out.hasAlphaChannel());
    }

    // 780 wide: scale 2, gapX 412, gapY 276, title size 44, half a title 88 wide.
    void tilesFollowTheStaggeredGrid() {
        const QSize size(780, 1040);
        const QImage out =
            watermark::composeWatermarkedImage(grey(size), title, QString(), strongStyle());
        // The samples use the same -24-degree rotation as the text, so each box lies along a line
        // of text.
        const double angle = -24;
        int checkedEven = 0, checkedOdd = 0;
        for (const Tile &t : expectedTiles(size, 412, 276)) {
            // Text at the tile centre.
            const QRectF centre(t.cx - 20, t.y - 10, 40, 20);
            if (insideCanvas(centre, size, angle, 4)) {
                const Range r = lumaInRotatedRect(out, centre, angle);
                QVERIFY2(
                    r.max > 200,
                    qPrintable(u"no text at tile (%1, %2) row %3"_s.arg(t.cx).arg(t.y).arg(t.row)));
                (t.row % 2 ? checkedOdd : checkedEven)++;
            }
            // Nothing halfway to the next tile, where the other parity's tiles sit.
            const QRectF between(t.cx + 206 - 15, t.y - 10, 30, 20);
            if (insideCanvas(between, size, angle, 4)) {
                const Range r = lumaInRotatedRect(out, between, angle);
                QVERIFY2(r.max < 140,
                         qPrintable(u"text between tiles at (%1, %2) row %3"_s.arg(t.cx + 206)
                                        .arg(t.y)
                                        .arg(t.row)));
            }
        }
        // Two rows of each parity must have been checked, so both offsets of the stagger are
        // covered.
        QVERIFY(checkedEven >= 2);
        QVERIFY(checkedOdd >= 2);
    }

    // The subtitle's top sits 0.72 title sizes below the tile centre.
    void subtitleUnderTheTitle_data() {
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("date") << date << true;
        QTest::newRow("empty") << QString() << false;
    }
    void subtitleUnderTheTitle() {
        QFETCH(QString, subtitle);
        QFETCH(bool, drawn);
        const QSize size(780, 1040);
        const QImage out =
            watermark::composeWatermarkedImage(grey(size), title, subtitle, strongStyle());
        // Subtitle size 20: its digits lie about 35 to 55 units below the centre.
        const double angle = -24;
        int checked = 0;
        for (const Tile &t : expectedTiles(size, 412, 276)) {
            // The band runs from 38 to 52 below the centre, inside the 35 to 55 where the
            // subtitle's digits lie.
            const QRectF band(t.cx - 40, t.y + 38, 80, 14);
            if (!insideCanvas(band, size, angle, 4))
                continue;
            const Range r = lumaInRotatedRect(out, band, angle);
            // With the date the band holds bright text; with an empty subtitle it must stay below
            // 170, so no subtitle line is drawn.
            QCOMPARE(r.max > 170, drawn);
            ++checked;
        }
        QVERIFY(checked >= 3);
    }

    void emptyLinesDrawNothing() {
        const QImage source = grey({390, 520});
        const QImage out =
            watermark::composeWatermarkedImage(source, QString(), QString(), strongStyle());
        // Exact equality: with no text to draw, the output matches the source pixel for pixel.
        QCOMPARE(out, source);
    }

    // White text gets a dark halo and black text a light one; without it
    // the pixels around the text would keep the grey of the photo.
    void shadowHalo_data() {
        QTest::addColumn<QString>("color");
        QTest::addColumn<bool>("darkHalo");
        QTest::newRow("white text") << u"#FFFFFF"_s << true;
        QTest::newRow("black text") << u"#000000"_s << false;
    }
    void shadowHalo() {
        QFETCH(QString, color);
        QFETCH(bool, darkHalo);
        const QSize size(780, 1040);
        const QImage out =
            watermark::composeWatermarkedImage(grey(size), title, date, strongStyle(color));
        const double angle = -24;
        int checked = 0;
        for (const Tile &t : expectedTiles(size, 412, 276)) {
            // A 200 x 100 box covers the title, the subtitle and the halo around them.
            const QRectF tile(t.cx - 100, t.y - 40, 200, 100);
            if (!insideCanvas(tile, size, angle, 4))
                continue;
            const Range r = lumaInRotatedRect(out, tile, angle);
            if (darkHalo)
                QVERIFY2(r.min < 118, qPrintable(QString::number(r.min)));
            else
                QVERIFY2(r.max > 138, qPrintable(QString::number(r.max)));
            ++checked;
        }
        QVERIFY(checked >= 2);
        // Far from any text the photo is untouched.
        const QRectF between(expectedTiles(size, 412, 276).at(14).cx + 206 - 10,
                             expectedTiles(size, 412, 276).at(14).y - 5, 20, 10);
        const Range r = lumaInRotatedRect(out, between, angle);
        // Without samples, the range check below would pass on an empty box.
        QVERIFY(r.samples > 0);
        // Allows two levels either side of the fill's 128.
        QVERIFY(r.min >= 126 && r.max <= 130);
    }
};

QTEST_MAIN(TestWatermarkCompose)
#include "tst_watermarkcompose.moc"
