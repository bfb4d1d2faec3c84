/*
 * Draws an in-memory QImage so that it fills the item, cropped around its centre to the item's
 * aspect, inside a rounded-rectangle clip. Each setter repaints through update() only when its
 * value actually changes.
 */
#include "DraftThumbnail.h"

#include <QPainter>
#include <QPainterPath>

namespace quillory {

DraftThumbnail::DraftThumbnail(QQuickItem *parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void DraftThumbnail::setImage(const QImage &image) {
    if (m_image == image)
        return;
    m_image = image;
    emit imageChanged();
    // update() schedules a new paint, so the new image appears without waiting for a resize.
    update();
}

void DraftThumbnail::setRadius(qreal radius) {
    if (qFuzzyCompare(m_radius, radius))
        return;
    m_radius = radius;
    emit radiusChanged();
    update();
}

void DraftThumbnail::paint(QPainter *painter) {
    const QRectF box(0, 0, width(), height());
    // A null image or a zero-sized item leaves the item blank and avoids dividing by zero in the
    // scale below.
    if (m_image.isNull() || box.isEmpty())
        return;
    // Crop the centre of the image to the box's aspect.
    const QSizeF imageSize = m_image.size();
    // The larger ratio makes the image cover the box. For a 100×100 box and a 400×200 image, the
    // scale is max(0.25, 0.5) = 0.5, the source is 200×200, and it starts at x = 100, y = 0.
    const qreal scale =
        std::max(box.width() / imageSize.width(), box.height() / imageSize.height());
    const QSizeF sourceSize(box.width() / scale, box.height() / scale);
    const QRectF source(QPointF((imageSize.width() - sourceSize.width()) / 2,
                                (imageSize.height() - sourceSize.height()) / 2),
                        sourceSize);
    QPainterPath clip;
    clip.addRoundedRect(box, m_radius, m_radius);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // The rounded clip is set before drawing, so the corners of the cropped image are cut off.
    painter->setClipPath(clip);
    painter->drawImage(box, m_image, source);
}

} // namespace quillory
