#pragma once

#include "records/WatermarkRecords.h"

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace quillory {

// The watermark style as a QML value: `overlay.settings.density = 40` and
// bindings to a style held by C++ both work.
class WatermarkStyle {
    Q_GADGET
    QML_VALUE_TYPE(watermarkStyle)
    Q_PROPERTY(double density READ density WRITE setDensity)
    Q_PROPERTY(double titleSize READ titleSize WRITE setTitleSize)
    Q_PROPERTY(double opacity READ opacity WRITE setOpacity)
    Q_PROPERTY(double angle READ angle WRITE setAngle)
    Q_PROPERTY(QString color READ color WRITE setColor)
    Q_PROPERTY(QString contentMode READ contentMode WRITE setContentMode)
    Q_PROPERTY(QString contentText READ contentText WRITE setContentText)

public:
    WatermarkStyle() = default;
    WatermarkStyle(const WatermarkSettings &settings)
        : m_settings(settings) {}

    const WatermarkSettings &settings() const { return m_settings; }

    double density() const { return m_settings.density; }
    void setDensity(double v) { m_settings.density = v; }
    double titleSize() const { return m_settings.titleSize; }
    void setTitleSize(double v) { m_settings.titleSize = v; }
    double opacity() const { return m_settings.opacity; }
    void setOpacity(double v) { m_settings.opacity = v; }
    double angle() const { return m_settings.angle; }
    void setAngle(double v) { m_settings.angle = v; }
    QString color() const { return m_settings.color; }
    void setColor(const QString &v) { m_settings.color = v; }
    QString contentMode() const { return toText(m_settings.contentMode); }
    void setContentMode(const QString &v) { m_settings.contentMode = contentModeFromText(v); }
    QString contentText() const { return m_settings.contentText; }
    void setContentText(const QString &v) { m_settings.contentText = v; }

    bool operator==(const WatermarkStyle &) const = default;

private:
    WatermarkSettings m_settings;
};

// The live tiled watermark over a photo or a preview block. It fills the area
// its parent gives it, redraws as soon as any input changes, draws no shadow
// and takes no touches: they reach whatever lies beneath.
class WatermarkOverlay : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString subtitle READ subtitle WRITE setSubtitle NOTIFY subtitleChanged)
    Q_PROPERTY(
        quillory::WatermarkStyle settings READ settings WRITE setSettings NOTIFY settingsChanged)

public:
    explicit WatermarkOverlay(QQuickItem *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString subtitle() const { return m_subtitle; }
    void setSubtitle(const QString &subtitle);
    WatermarkStyle settings() const { return m_settings; }
    void setSettings(const WatermarkStyle &settings);

    void paint(QPainter *painter) override;

signals:
    void titleChanged();
    void subtitleChanged();
    void settingsChanged();

private:
    QString m_title;
    QString m_subtitle;
    WatermarkStyle m_settings;
};

} // namespace quillory
