/*
 * Loads a QML scene with the overlay item over a MouseArea, shows it in a 390 x 520 window on
 * black, and compares grabs of that window with images drawn by composeWatermarkedImage and
 * paintOverlay. initTestCase builds the single scene every test shares, and init resets the title,
 * subtitle and settings before each test, so a change made by one test does not leak into the
 * next. The checks cover matching the export at scale 1, the tile grid without shadow, clicks
 * passing through, redraws and change signals when properties are set from QML, the title and
 * colour fallbacks, and empty areas.
 */
#include "WatermarkPixels.h"
#include "watermark/OverlayPainter.h"
#include "watermark/QmlModule.h"
#include "watermark/WatermarkEngine.h"
#include "watermark/WatermarkOverlay.h"

#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace quillory;
using namespace Qt::StringLiterals;
using namespace watermark_test;

namespace {

// A window of 390 x 520 points on black: a MouseArea to count the clicks that
// pass through, and the overlay above it.
const QByteArray scene = R"(
import QtQuick
import Quillory.Watermark

Item {
    width: 390; height: 520
    property alias overlay: overlay
    property int clicks: 0
    MouseArea { anchors.fill: parent; onClicked: parent.clicks++ }
    WatermarkOverlay {
        id: overlay
        anchors.fill: parent
        title: "青檀影像"
        settings.opacity: 0.7
    }
}
)";

// Counts the pixels whose brightness differs by more than tolerance. b must be at least as large
// as a, since both are indexed over a's size.
int differingPixels(const QImage &a, const QImage &b, int tolerance) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (std::abs(luma(a.pixel(x, y)) - luma(b.pixel(x, y))) > tolerance)
                ++count;
        }
    }
    return count;
}

} // namespace

class TestWatermarkOverlay : public QObject {
    Q_OBJECT

    QQmlEngine *m_engine = nullptr;
    // setParentItem makes the window's content item only a visual parent, not an owner, so
    // cleanupTestCase deletes the root itself while the window still exists, then resets the
    // window.
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem *m_root = nullptr;
    // Reached through the scene's overlay alias; the scene owns it.
    WatermarkOverlay *m_overlay = nullptr;

    // Converts each grab to RGB32 so pixel reads match the RGB32 images drawn in the tests.
    QImage grab() { return m_window->grabWindow().convertToFormat(QImage::Format_RGB32); }

private slots:
    void initTestCase() {
        // The QML types must be registered before the scene is compiled, or its import fails to
        // resolve.
        registerWatermarkQmlModule();
        m_engine = new QQmlEngine(this);
        QQmlComponent component(m_engine);
        // The scene comes from memory; the URL only gives the component a name and a base
        // location.
        component.setData(scene, QUrl(u"qrc:/tst_watermarkoverlay/Scene.qml"_s));
        QObject *object = component.create();
        // A null object means the scene failed to compile; the component's errors are shown.
        QVERIFY2(object, qPrintable(component.errorString()));
        m_root = qobject_cast<QQuickItem *>(object);
        m_overlay = m_root->property("overlay").value<WatermarkOverlay *>();
        QVERIFY(m_overlay);

        m_window = std::make_unique<QQuickWindow>();
        // Black behind the overlay matches the black photo used in the export comparison.
        m_window->setColor(Qt::black);
        m_window->resize(390, 520);
        m_root->setParentItem(m_window->contentItem());
        m_window->show();
        // Grabs taken before the window is exposed would not show rendered frames.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanupTestCase() {
        delete m_root;
        m_window.reset();
    }

    void init() {
        // Fresh settings with opacity 0.7 return every other style value to its default.
        WatermarkSettings s;
        s.opacity = 0.7;
        m_overlay->setTitle(u"青檀影像"_s);
        m_overlay->setSubtitle(QString());
        m_overlay->setSettings(s);
    }

    // On a 390-point page the overlay and the export of a 390-wide photo put
    // the same text at the same places (only the export adds a shadow, which
    // black hides on black).
    void matchesTheExport() {
        const QImage screen = grab();
        QCOMPARE(screen.size(), QSize(390, 520));
        QImage photo(390, 520, QImage::Format_RGB32);
        // Same size as the page, so the export runs at scale 1 and places tiles exactly where the
        // screen does.
        photo.fill(Qt::black);
        const QImage exported = watermark::composeWatermarkedImage(
            photo, u"青檀影像"_s, QString(), m_overlay->settings().settings());

        int textPixels = 0;
        for (int y = 0; y < screen.height(); ++y) {
            for (int x = 0; x < screen.width(); ++x)
                textPixels += luma(screen.pixel(x, y)) > 60;
        }
        QVERIFY(textPixels > 2000);
        // Fewer than one in twenty text pixels may differ by more than 40 levels between the
        // screen and the export.
        QVERIFY2(differingPixels(screen, exported, 40) < textPixels / 20,
                 qPrintable(QString::number(differingPixels(screen, exported, 40))));
    }

    // The default style over 390 x 520: gapX 206, gapY 138, 7 rows of 6 tiles.
    void drawsTheGridWithoutShadow() {
        const QImage screen = grab();
        const QSizeF size(390, 520);
        int checked = 0;
        // At scale 1 the gaps are 206 and 138, so the boxes are half the compose tests' size, with
        // a 2-point margin.
        for (const Tile &t : expectedTiles(size, 206, 138)) {
            const QRectF centre(t.cx - 10, t.y - 5, 20, 10);
            if (!insideCanvas(centre, size, -24, 2))
                continue;
            // On black, any pixel above 120 can only be text.
            QVERIFY(lumaInRotatedRect(screen, centre, -24).max > 120);
            ++checked;
        }
        QVERIFY(checked >= 4);

        // No shadow: white text over grey leaves nothing darker than the grey.
        QImage grey(390, 520, QImage::Format_RGB32);
        grey.fill(QColor(128, 128, 128));
        {
            // The painter is scoped so it finishes drawing before the pixels are read.
            QPainter painter(&grey);
            watermark::paintOverlay(painter, size, u"青檀影像"_s, u"2026-12-15"_s,
                                    m_overlay->settings().settings());
        }
        int darker = 0;
        for (int y = 0; y < grey.height(); ++y) {
            for (int x = 0; x < grey.width(); ++x)
                darker += luma(grey.pixel(x, y)) < 127;
        }
        // A shadow would leave pixels darker than the grey around white text; the overlay must
        // leave none.
        QCOMPARE(darker, 0);
    }

    void letsTouchesThrough() {
        const int before = m_root->property("clicks").toInt();
        // The centre of the window lies under the overlay, and the MouseArea beneath must still
        // receive the click.
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, QPoint(195, 260));
        // Polls until the count rises, since the click may be delivered after mouseClick returns.
        QTRY_COMPARE(m_root->property("clicks").toInt(), before + 1);
    }

    // Every input redraws at once, and only a real change notifies.
    void redrawsOnChange_data() {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("title") << u"title"_s << QVariant(u"另一个名字"_s);
        QTest::newRow("subtitle") << u"subtitle"_s << QVariant(u"2026-12-15"_s);
        QTest::newRow("density") << u"settings.density"_s << QVariant(90.0);
        QTest::newRow("title size") << u"settings.titleSize"_s << QVariant(36.0);
        QTest::newRow("opacity") << u"settings.opacity"_s << QVariant(0.2);
        QTest::newRow("angle") << u"settings.angle"_s << QVariant(30.0);
        QTest::newRow("colour") << u"settings.color"_s << QVariant(u"#FF0000"_s);
    }
    void redrawsOnChange() {
        QFETCH(QString, property);
        QFETCH(QVariant, value);
        const QImage before = grab();
        // Through QML, as a screen's binding or slider would write it.
        QQmlComponent setter(m_engine);
        // Builds a small QML object whose apply() assigns to target.<property>, so dotted names
        // such as settings.density set the nested settings object through QML itself.
        setter.setData("import QtQuick\nQtObject { property var target; "
                       "function apply(v) { target." +
                           property.toUtf8() + " = v } }",
                       QUrl());
        std::unique_ptr<QObject> helper(setter.create());
        QVERIFY2(helper, qPrintable(setter.errorString()));
        helper->setProperty("target", QVariant::fromValue<QObject *>(m_overlay));
        QVERIFY(QMetaObject::invokeMethod(helper.get(), "apply", Q_ARG(QVariant, value)));
        // More than 100 pixels must change by over 30 levels; the check polls until a new frame
        // shows the change.
        QTRY_VERIFY(differingPixels(before, grab(), 30) > 100);

        QSignalSpy titleSpy(m_overlay, &WatermarkOverlay::titleChanged);
        QSignalSpy subtitleSpy(m_overlay, &WatermarkOverlay::subtitleChanged);
        QSignalSpy settingsSpy(m_overlay, &WatermarkOverlay::settingsChanged);
        // Writing the same value a second time must emit none of the three change signals.
        QVERIFY(QMetaObject::invokeMethod(helper.get(), "apply", Q_ARG(QVariant, value)));
        QCOMPARE(titleSpy.count() + subtitleSpy.count() + settingsSpy.count(), 0);
    }

    // Fallbacks of the screen: "水印" for an empty title, white for a colour
    // text of the wrong length.
    void fallbacks_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("sameAsTitle");
        QTest::addColumn<QString>("sameAsColor");
        QTest::newRow("empty title") << QString() << u"#FFFFFF"_s << u"水印"_s << u"#FFFFFF"_s;
        QTest::newRow("three-digit colour")
            << u"青檀影像"_s << u"#00F"_s << u"青檀影像"_s << u"#FFFFFF"_s;
        QTest::newRow("eight-digit colour")
            << u"青檀影像"_s << u"#FF0000FF"_s << u"青檀影像"_s << u"#FFFFFF"_s;
    }
    void fallbacks() {
        QFETCH(QString, title);
        QFETCH(QString, color);
        QFETCH(QString, sameAsTitle);
        QFETCH(QString, sameAsColor);
        // Draws straight with paintOverlay on black at opacity 0.7, so each row compares two
        // renders and not the window.
        const auto render = [](const QString &t, const QString &c) {
            WatermarkSettings s;
            s.opacity = 0.7;
            s.color = c;
            QImage image(390, 520, QImage::Format_RGB32);
            image.fill(Qt::black);
            QPainter painter(&image);
            watermark::paintOverlay(painter, image.size(), t, QString(), s);
            return image;
        };
        const QImage image = render(title, color);
        // Equal images show that the row's input drew exactly like its fallback.
        QCOMPARE(image, render(sameAsTitle, sameAsColor));
        QImage blank(390, 520, QImage::Format_RGB32);
        blank.fill(Qt::black);
        // Comparing with blank black rules out both renders drawing nothing.
        QVERIFY(image != blank);
    }

    void emptyAreaDrawsNothing_data() {
        QTest::addColumn<QSizeF>("area");
        QTest::newRow("zero width") << QSizeF(0, 100);
        QTest::newRow("zero height") << QSizeF(100, 0);
        QTest::newRow("negative") << QSizeF(-5, 100);
    }
    void emptyAreaDrawsNothing() {
        QFETCH(QSizeF, area);
        // Transparent premultiplied ARGB, so any drawing at all changes some pixel.
        QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // With the origin at the middle, anything drawn in either direction from a zero or
        // negative area would still land on the image.
        painter.translate(50, 50);
        watermark::paintOverlay(painter, area, u"青檀影像"_s, u"2026-12-15"_s, WatermarkSettings());
        painter.end();
        QImage blank(100, 100, QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::transparent);
        QCOMPARE(image, blank);
    }
};

QTEST_MAIN(TestWatermarkOverlay)
#include "tst_watermarkoverlay.moc"
