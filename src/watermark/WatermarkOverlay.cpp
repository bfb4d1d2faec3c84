/*
 * Exposes the tiled watermark as a Qt Quick item. Each setter ignores an unchanged value;
 * otherwise it stores the value, emits the change signal and schedules a repaint. paint hands the
 * item's size, both texts and the style's settings to paintOverlay.
 */
#include "WatermarkOverlay.h"

#include "OverlayPainter.h"

namespace quillory {

WatermarkOverlay::WatermarkOverlay(QQuickItem *parent)
    : QQuickPaintedItem(parent) {
    // No buttons, touches or hovers are accepted, so input reaches the items beneath.
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptTouchEvents(false);
    setAcceptHoverEvents(false);
    setAntialiasing(true);
}

void WatermarkOverlay::setTitle(const QString &title) {
    if (title == m_title)
        return;
    m_title = title;
    emit titleChanged();
    update();
}

void WatermarkOverlay::setSubtitle(const QString &subtitle) {
    if (subtitle == m_subtitle)
        return;
    m_subtitle = subtitle;
    emit subtitleChanged();
    update();
}

void WatermarkOverlay::setSettings(const WatermarkStyle &settings) {
    if (settings == m_settings)
        return;
    m_settings = settings;
    emit settingsChanged();
    update();
}

void WatermarkOverlay::paint(QPainter *painter) {
    watermark::paintOverlay(*painter, size(), m_title, m_subtitle, m_settings.settings());
}

} // namespace quillory
