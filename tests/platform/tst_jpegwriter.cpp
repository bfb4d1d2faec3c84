/*
 * Encodes test images through encodeJpeg and writeJpeg, decodes them back with Qt's reader and
 * compares sampled pixels with a tolerance. The components helper reads the channel count from the
 * encoded bytes rather than from the decoded image. Resolution is checked through the decoded dots
 * per metre. The failure test drives writeJpeg into an empty image and into a device that refuses
 * every write, and compares the error text it reports.
 */
#include "platform/JpegWriter.h"

#include <QBuffer>
#include <QImageReader>
#include <QTest>

using namespace quillory;
using namespace Qt::StringLiterals;

namespace {

// Colour components of the frame header (SOF0); -1 without one.
int components(const QByteArray &jpeg) {
    // After the two marker bytes the frame header holds a two-byte length, one precision byte,
    // then two bytes each of height and width, so the component count sits at offset 9; the bounds
    // check stops a marker near the end of the data from reading past it.
    const qsizetype at = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    return at >= 0 && at + 9 < jpeg.size() ? int(uchar(jpeg.at(at + 9))) : -1;
}

// Left half red, right half blue, in `format`.
QImage halves(QImage::Format format) {
    // The picture is always drawn in RGB32 and converted last, so every layout starts from the
    // same pixels.
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    }
    return image.convertToFormat(format);
}

// Each channel may differ by up to 12, which leaves room for lossy rounding while swapped red and
// blue channels still miss by 255.
bool near(QRgb a, QRgb b) {
    return qAbs(qRed(a) - qRed(b)) <= 12 && qAbs(qGreen(a) - qGreen(b)) <= 12 &&
           qAbs(qBlue(a) - qBlue(b)) <= 12;
}

// Takes nothing, as a full disk does.
class RefusingDevice : public QIODevice {
protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64) override {
        // Setting the error string before returning -1 lets the test check that writeJpeg passes
        // the device's own message back to the caller.
        setErrorString(u"No space left on device"_s);
        return -1;
    }
};

} // namespace

class TestJpegWriter : public QObject {
    Q_OBJECT

private slots:
    // Every layout reaches libjpeg-turbo with its channels in the right
    // order; grey stays one channel, the rest become three.
    void writesEachLayout_data() {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<int>("channels");
        QTest::addColumn<QRgb>("left");
        QTest::addColumn<QRgb>("right");
        const QRgb red = qRgb(255, 0, 0);
        const QRgb blue = qRgb(0, 0, 255);
        QTest::newRow("RGB32") << halves(QImage::Format_RGB32) << 3 << red << blue;
        QTest::newRow("RGB888") << halves(QImage::Format_RGB888) << 3 << red << blue;
        QTest::newRow("RGBX8888") << halves(QImage::Format_RGBX8888) << 3 << red << blue;
        QTest::newRow("BGR888") << halves(QImage::Format_BGR888) << 3 << red << blue;
        QTest::newRow("RGB16") << halves(QImage::Format_RGB16) << 3 << red << blue;
        QTest::newRow("indexed colours")
            << halves(QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8) << 3 << red
            << blue;
        const QImage grey = halves(QImage::Format_Grayscale8);
        const QRgb greyLeft = grey.pixel(0, 0);
        const QRgb greyRight = grey.pixel(63, 0);
        QTest::newRow("greyscale") << grey << 1 << greyLeft << greyRight;
        QTest::newRow("greyscale 16")
            << halves(QImage::Format_Grayscale16) << 1 << greyLeft << greyRight;
        QTest::newRow("indexed greys")
            << grey.convertToFormat(QImage::Format_Indexed8) << 1 << greyLeft << greyRight;
        // A transparent picture keeps a white background.
        QImage clear(64, 32, QImage::Format_ARGB32);
        clear.fill(Qt::transparent);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x)
                clear.setPixel(x, y, qRgba(255, 0, 0, 255));
        }
        // The right half was never painted and stays fully transparent, so expecting white there
        // checks that transparency is flattened onto white.
        QTest::newRow("transparent") << clear << 3 << red << qRgb(255, 255, 255);
    }
    void writesEachLayout() {
        QFETCH(QImage, image);
        QFETCH(QRgb, left);
        QFETCH(QRgb, right);
        const QByteArray jpeg = encodeJpeg(image, kExportJpegQuality);
        QTEST(components(jpeg), "channels");
        QVERIFY(!jpeg.contains(QByteArray("Exif\0\0", 6)));
        const QImage back = QImage::fromData(jpeg, "jpeg");
        QCOMPARE(back.size(), image.size());
        // x=8 and x=56 lie well inside each half, away from the colour edge at x=32, where block
        // compression blurs red and blue together.
        QVERIFY2(near(back.pixel(8, 16), left), qPrintable(QString::number(back.pixel(8, 16), 16)));
        QVERIFY2(near(back.pixel(56, 16), right),
                 qPrintable(QString::number(back.pixel(56, 16), 16)));
    }

    // The photo's resolution goes into the JFIF header, as dots per inch.
    void keepsTheResolution() {
        QImage image = halves(QImage::Format_RGB32);
        // 300 dpi is given in dots per metre (one inch is 0.0254 m) and converted back the same
        // way, so rounding on either side still gives 300.
        image.setDotsPerMeterX(qRound(300 / 0.0254));
        image.setDotsPerMeterY(qRound(300 / 0.0254));
        const QImage back = QImage::fromData(encodeJpeg(image, 90), "jpeg");
        QCOMPARE(qRound(back.dotsPerMeterX() * 0.0254), 300);
    }

    void failures() {
        QString error;
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        // An empty image is rejected with a fixed message; encodeJpeg reports the same case only
        // by returning an empty array.
        QVERIFY(!writeJpeg(&buffer, QImage(), 90, &error));
        QCOMPARE(error, u"empty image"_s);
        QVERIFY(encodeJpeg(QImage(), 90).isEmpty());

        RefusingDevice full;
        full.open(QIODevice::WriteOnly);
        error.clear();
        QVERIFY(!writeJpeg(&full, halves(QImage::Format_RGB32), 90, &error));
        QCOMPARE(error, u"No space left on device"_s);
    }
};

QTEST_GUILESS_MAIN(TestJpegWriter)
#include "tst_jpegwriter.moc"
