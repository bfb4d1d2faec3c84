/*
 * Checks the three hex colour readers: uiColor, the lenient reader; shadowColor, which picks a
 * halo that contrasts with the text's brightness; and colorFromHex, the screen's stricter reader.
 * Each row feeds one string and compares the exact RGB and alpha that come back.
 */
#include "watermark/Colors.h"
#include "watermark/WatermarkEngine.h"

#include <QTest>

using namespace quillory;
using namespace Qt::StringLiterals;

class TestWatermarkColors : public QObject {
    Q_OBJECT

private slots:
    // The lenient reading shared by the drawing colours and the shadow.
    void uiColor_data() {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QRgb>("rgb");
        QTest::newRow("with #") << u"#0E9455"_s << qRgb(14, 148, 85);
        QTest::newRow("bare") << u"0E9455"_s << qRgb(14, 148, 85);
        QTest::newRow("lower case with spaces") << u"  #0e9455 "_s << qRgb(14, 148, 85);
        QTest::newRow("0x prefix") << u"0x0E9455"_s << qRgb(14, 148, 85);
        QTest::newRow("0X prefix") << u"0X0E9455"_s << qRgb(14, 148, 85);
        // #FFF is read as the number 0xFFF. Its low byte lands in blue and the next in green, so
        // 0x000FFF gives red 0, green 0x0F and blue 0xFF.
        QTest::newRow("three digits read as a number") << u"#FFF"_s << qRgb(0, 0x0f, 0xff);
        // Only the low 24 bits of 0x12345678 are kept: 0x345678.
        QTest::newRow("eight digits: higher bits ignored")
            << u"#12345678"_s << qRgb(0x34, 0x56, 0x78);
        // Reading stops at G and keeps 0x12, which as a number lands in the blue byte.
        QTest::newRow("stops at the first non-hex") << u"#12G456"_s << qRgb(0, 0, 0x12);
        QTest::newRow("no hex digit") << u"#GGGGGG"_s << qRgb(0, 0, 0);
        QTest::newRow("empty") << QString() << qRgb(0, 0, 0);
        // Seventeen hex digits overflow, and the value saturates to all ones, so its low 24 bits
        // give white.
        QTest::newRow("overflow reads as all ones")
            << u"#123456789ABCDEF01"_s << qRgb(255, 255, 255);
        // Trimming touches only the ends, so the inner space stops the reading after FF, which
        // becomes blue.
        QTest::newRow("inner characters stay") << u"#FF FF FF"_s << qRgb(0, 0, 0xff);
    }
    void uiColor() {
        QFETCH(QString, hex);
        // The alpha argument is scaled to 0..255 and rounded: 0.24 x 255 = 61.2 gives 61.
        const QColor c = watermark::uiColor(hex, 0.24);
        QTEST(c.rgb(), "rgb");
        QCOMPARE(c.alpha(), qRound(0.24 * 255));
    }

    void shadowColor_data() {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QColor>("shadow");
        const QColor black = QColor::fromRgbF(0, 0, 0, 0.38f);
        const QColor white = QColor::fromRgbF(1, 1, 1, 0.30f);
        QTest::newRow("white text") << u"#FFFFFF"_s << black;
        QTest::newRow("black text") << u"#000000"_s << white;
        // The threshold falls between 140 and 141: grey 140 counts as dark text and gets the light
        // halo, and 141 counts as light text and gets the dark one.
        QTest::newRow("grey 140 is dark") << u"#8C8C8C"_s << white;
        QTest::newRow("grey 141 is light") << u"#8D8D8D"_s << black;
        // An unreadable colour reads as 0, black, so it gets the light halo that black text gets.
        QTest::newRow("unreadable is black text") << u"#ZZZZZZ"_s << white;
        // Pure green and pure red share the same channel average, so green counting as light shows
        // the brightness weights the channels unequally.
        QTest::newRow("pure green is light") << u"#00FF00"_s << black;
        QTest::newRow("pure red is dark") << u"#FF0000"_s << white;
    }
    void shadowColor() {
        QFETCH(QString, hex);
        QFETCH(QColor, shadow);
        const QColor c = watermark::shadowColor(hex);
        // RGB and alpha are compared separately at 8 bits, so the float alphas 0.38 and 0.30 match
        // once both are rounded.
        QCOMPARE(c.rgb() & 0xffffff, shadow.rgb() & 0xffffff);
        QCOMPARE(c.alpha(), shadow.alpha());
    }

    // The screen's colour: only six characters after trimming are read. The
    // brand colours of the theme read back as themselves.
    void fromHex_data() {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QColor>("color");
        QTest::newRow("accent with #") << u"#0E9455"_s << QColor(14, 148, 85);
        QTest::newRow("accent bare") << u"0E9455"_s << QColor(14, 148, 85);
        QTest::newRow("accent lower case, spaces") << u" 0e9455  "_s << QColor(14, 148, 85);
        // Any string that is not six characters after trimming gives white, as the three-, three-
        // and eight-digit rows show.
        QTest::newRow("three digits") << u"#FFF"_s << QColor(Qt::white);
        QTest::newRow("three dark digits") << u"#000"_s << QColor(Qt::white);
        QTest::newRow("eight digits") << u"#FF000000"_s << QColor(Qt::white);
        // Six characters that are not hex give black, unlike the wrong-length rows.
        QTest::newRow("six non-hex") << u"GHIJKL"_s << QColor(Qt::black);
        QTest::newRow("soft") << u"#E7F6EE"_s << QColor(231, 246, 238);
        QTest::newRow("border") << u"#B6E2CA"_s << QColor(182, 226, 202);
        QTest::newRow("canvas") << u"#1C242B"_s << QColor(28, 36, 43);
    }
    void fromHex() {
        QFETCH(QString, hex);
        QFETCH(QColor, color);
        const QColor c = watermark::colorFromHex(hex);
        // rgba() includes alpha, so every result must also be fully opaque.
        QCOMPARE(c.rgba(), color.rgba());
    }
};

QTEST_GUILESS_MAIN(TestWatermarkColors)
#include "tst_watermarkcolors.moc"
