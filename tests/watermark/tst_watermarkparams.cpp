/*
 * Checks the numbers the watermark is laid out with: estimateTextWidth; buildRenderParams, which
 * gives the gaps, font sizes and text width limit at a scale; and exportSize and exportScale,
 * which give the output size. tileRows walks forEachTile over a canvas diagonal to count rows and
 * tiles per row. The two example tests use these together at an export size and at the 390 x 520
 * screen size. QCOMPARE and QTEST compare doubles fuzzily, so the expected values must match
 * closely.
 */
#include "watermark/WatermarkEngine.h"
#include "watermark/WatermarkText.h"

#include <QTest>

using namespace quillory;
using namespace Qt::StringLiterals;
using watermark::buildRenderParams;
using watermark::estimateTextWidth;

namespace {

// Each CJK character counts as one full font size: four of them give 88 at size 22.
const QString fourChinese = u"青檀影像"_s;
const QString twelveChinese = u"青檀影像青檀影像青檀影像"_s;
// Ten digits and dashes.
const QString tenAscii = u"2026-12-15"_s;

WatermarkSettings style(double density, double titleSize) {
    WatermarkSettings s;
    s.density = density;
    s.titleSize = titleSize;
    return s;
}

// Rows are counted as the highest row index forEachTile reports plus one. When perRow is given it
// receives row 0's tile count, or -1 if any row, including one that got no tiles, differs.
int tileRows(double diagonal, const watermark::RenderParams &p, int *perRow = nullptr) {
    int rows = 0;
    QList<int> counts;
    watermark::forEachTile(diagonal, p.gapX, p.gapY, [&](double, double, int row) {
        if (row >= counts.size())
            counts.resize(row + 1);
        ++counts[row];
        rows = std::max(rows, row + 1);
    });
    if (perRow) {
        *perRow = counts.value(0);
        for (int c : counts) {
            if (c != *perRow)
                *perRow = -1; // rows of unequal length
        }
    }
    return rows;
}

} // namespace

class TestWatermarkParams : public QObject {
    Q_OBJECT

private slots:
    void estimate_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("expected");
        QTest::newRow("empty") << QString() << 22.0 << 0.0;
        // Ten letters and a space total 5.92 font sizes here, so 59.2 at size 10.
        QTest::newRow("ten letters and a space") << u"abcde fghij"_s << 10.0 << 59.2;
        QTest::newRow("four Chinese") << fourChinese << 22.0 << 88.0;
        QTest::newRow("punctuation and digits") << u"1-2."_s << 10.0 << 22.4;
        QTest::newRow("accented letter") << u"\u00e9"_s << 10.0 << 10.0;
        // A precomposed é costs one size, 10, but e plus a combining accent costs 15.6, so the two
        // scalars are counted separately.
        QTest::newRow("letter and combining accent") << u"e\u0301"_s << 10.0 << 15.6;
        // One scalar outside the BMP is two UTF-16 units but counts once.
        QTest::newRow("emoji") << u"\U0001F600"_s << 10.0 << 10.0;
        // Five scalars at one size each give 50, so the joiners count like the faces.
        QTest::newRow("family emoji, five scalars")
            << u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s << 10.0 << 50.0;
    }
    void estimate() {
        QFETCH(QString, text);
        QFETCH(double, size);
        QFETCH(double, expected);
        QCOMPARE(estimateTextWidth(text, size), expected);
    }

    void params_data() {
        QTest::addColumn<WatermarkSettings>("settings");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("gapX");
        QTest::addColumn<double>("gapY");
        QTest::addColumn<double>("titleSize");
        QTest::addColumn<double>("subSize");
        QTest::addColumn<double>("maxTextWidth");

        const WatermarkSettings def;
        // Default style at scale 1: gaps 206 and 138, title 22, subtitle 10, and a limit of 190 =
        // gapX 206 - 16.
        QTest::newRow("default at 1")
            << def << fourChinese << tenAscii << 1.0 << 206.0 << 138.0 << 22.0 << 10.0 << 190.0;
        // Everything scales by 3: 618 = 3 x 206, a limit of 570 = 618 - 3 x 16, title 66 and
        // subtitle 30.
        QTest::newRow("default at 3")
            << def << fourChinese << tenAscii << 3.0 << 618.0 << 414.0 << 66.0 << 30.0 << 570.0;
        // The subtitle keeps the size of the style (10), not one derived from the fitted 15.
        QTest::newRow("twelve-character title fits to 15")
            << def << twelveChinese << tenAscii << 1.0 << 206.0 << 138.0 << 15.0 << 10.0 << 190.0;
        // Density 0 widens the gaps to 330 and 215, and density 100 narrows them to 105 and 75; in
        // both cases the limit is gapX - 16.
        QTest::newRow("density 0") << style(0, 22) << fourChinese << QString() << 1.0 << 330.0
                                   << 215.0 << 22.0 << 10.0 << 314.0;
        QTest::newRow("density 100") << style(100, 22) << fourChinese << QString() << 1.0 << 105.0
                                     << 75.0 << 22.0 << 10.0 << 89.0;
        // Densities outside 0 to 100 are clamped to the nearer end.
        QTest::newRow("density -10 acts as 0") << style(-10, 22) << fourChinese << QString() << 1.0
                                               << 330.0 << 215.0 << 22.0 << 10.0 << 314.0;
        QTest::newRow("density 250 acts as 100") << style(250, 22) << fourChinese << QString()
                                                 << 1.0 << 105.0 << 75.0 << 22.0 << 10.0 << 89.0;
        // 10 x 40 = 400 > 89: floor(40 * 89 / 400) = 8, the floor of 8.
        QTest::newRow("density 100, size 40, ten Chinese")
            << style(100, 40) << u"青檀影像青檀影像青檀"_s << QString() << 1.0 << 105.0 << 75.0
            << 8.0 << 18.0 << 89.0;
        // With no title there is nothing to fit, so it keeps the style's size 40, and the subtitle
        // follows at 18.
        QTest::newRow("empty title is not fitted") << style(100, 40) << QString() << QString()
                                                   << 1.0 << 105.0 << 75.0 << 40.0 << 18.0 << 89.0;
        // At density 55 the limit is 190: 19 Chinese characters at size 10.
        QTest::newRow("exact fit is not shrunk")
            << style(55, 10) << QString(19, QChar(0x6C34)) << QString() << 1.0 << 206.0 << 138.0
            << 10.0 << 7.0 << 190.0;
        // One space more takes the estimate just past 190, so floor(10 x 190 / width) drops to 9.
        QTest::newRow("one unit over is shrunk")
            << style(55, 10) << QString(19, QChar(0x6C34)) + u" "_s << QString() << 1.0 << 206.0
            << 138.0 << 9.0 << 7.0 << 190.0;
        // Two hundred characters would fit far below 8 per scale unit, so the title stops at 8 x 2
        // = 16.
        QTest::newRow("long title stops at 8s") << def << QString(200, QChar(0x6C34)) << QString()
                                                << 2.0 << 412.0 << 276.0 << 16.0 << 20.0 << 380.0;
        // The subtitle is fitted too and stops at 7 per scale unit, 14 at scale 2, down from the
        // unfitted 20.
        QTest::newRow("long subtitle stops at 7s")
            << def << fourChinese << QString(200, QChar(0x6C34)) << 2.0 << 412.0 << 276.0 << 44.0
            << 14.0 << 380.0;
        // 30 x 10 = 300 is over 190, so floor(10 x 190 / 300) = 6 is raised to the floor of 7.
        QTest::newRow("long subtitle at scale 1 stops at 7")
            << def << fourChinese << QString(30, QChar(0x6C34)) << 1.0 << 206.0 << 138.0 << 22.0
            << 7.0 << 190.0;
        QTest::newRow("scale 2 doubles an unfitted title")
            << def << fourChinese << tenAscii << 2.0 << 412.0 << 276.0 << 44.0 << 20.0 << 380.0;
    }
    void params() {
        QFETCH(WatermarkSettings, settings);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(double, scale);
        const auto p = buildRenderParams(settings, title, subtitle, scale);
        QTEST(p.gapX, "gapX");
        QTEST(p.gapY, "gapY");
        QTEST(p.titleSize, "titleSize");
        QTEST(p.subSize, "subSize");
        QTEST(p.maxTextWidth, "maxTextWidth");
    }

    void styleValuesPassThroughNormalized() {
        WatermarkSettings s;
        // Opacity 0.9 comes back as 0.7, angle -45.5 as -45, and the colour in upper case.
        s.opacity = 0.9;
        s.angle = -45.5;
        s.color = u"#ab12cd"_s;
        const auto p = buildRenderParams(s, fourChinese, QString(), 1);
        QCOMPARE(p.opacity, 0.7);
        QCOMPARE(p.angle, -45.0);
        QCOMPARE(p.colorHex, u"#AB12CD"_s);
    }

    // The 3000 x 4000 photo of the worked example: 1800 x 2400 at s = 1800 / 390.
    void exportExample() {
        // The long side 4000 is capped at 2400, which makes the width 1800; the scale is 1800 /
        // 390, about 4.615.
        const QSize out = watermark::exportSize(QSize(3000, 4000));
        QCOMPARE(out, QSize(1800, 2400));
        const double s = watermark::exportScale(out);
        QVERIFY(qAbs(s - 4.615) < 0.001);
        const auto p = buildRenderParams(WatermarkSettings(), fourChinese, tenAscii, s);
        // The gaps are the scale-1 gaps times s, unrounded: 206 x 4.615 = 950.8 and 138 x 4.615 =
        // 636.9. Title 22 x 4.615 = 101.5 rounds to 102.
        QVERIFY(qAbs(p.gapX - 950.8) < 0.05);
        QVERIFY(qAbs(p.gapY - 636.9) < 0.05);
        QCOMPARE(p.titleSize, 102.0);
        QCOMPARE(p.subSize, 46.0);
        int perRow = 0;
        // Diagonal 3000 = 4.615 x 650, the screen's diagonal, and the gaps grow by the same
        // factor, so the grid matches the 390 x 520 overlay: 7 rows of 6.
        QCOMPARE(tileRows(std::hypot(1800.0, 2400.0), p, &perRow), 7);
        QCOMPARE(perRow, 6);
    }

    void overlayExample() {
        const QSize out = watermark::exportSize(QSize(390, 520));
        QCOMPARE(out, QSize(390, 520));
        QCOMPARE(watermark::exportScale(out), 1.0);
        const auto p = buildRenderParams(WatermarkSettings(), fourChinese, tenAscii, 1);
        int perRow = 0;
        // Diagonal 650 at scale 1.
        QCOMPARE(tileRows(std::hypot(390.0, 520.0), p, &perRow), 7);
        QCOMPARE(perRow, 6);
    }

    void exportSize_data() {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("output");
        QTest::addColumn<double>("scale");
        QTest::newRow("wide photo capped")
            << QSize(6000, 3000) << QSize(2400, 1200) << 2400 / 390.0;
        QTest::newRow("under the cap") << QSize(2000, 1000) << QSize(2000, 1000) << 2000 / 390.0;
        QTest::newRow("small stays at scale 1") << QSize(300, 300) << QSize(300, 300) << 1.0;
        // An empty source still gives a 1 x 1 output, never an empty one.
        QTest::newRow("empty") << QSize(0, 0) << QSize(1, 1) << 1.0;
        QTest::newRow("390 wide") << QSize(390, 100) << QSize(390, 100) << 1.0;
        QTest::newRow("780 wide") << QSize(780, 100) << QSize(780, 100) << 2.0;
        // 4001 x 3001: 3001 * 2400 / 4001 = 1800.15.
        QTest::newRow("rounds the short side")
            << QSize(4001, 3001) << QSize(2400, 1800) << 2400 / 390.0;
        QTest::newRow("thin strip keeps a pixel")
            << QSize(10000, 1) << QSize(2400, 1) << 2400 / 390.0;
    }
    void exportSize() {
        QFETCH(QSize, source);
        const QSize out = watermark::exportSize(source);
        QTEST(out, "output");
        QTEST(watermark::exportScale(out), "scale");
    }
};

QTEST_GUILESS_MAIN(TestWatermarkParams)
#include "tst_watermarkparams.moc"
