/*
 * Builds one tiled watermark from settings and text, then paints it over an area. The constructor
 * derives the render parameters, the two colours with the opacity applied, the title and subtitle
 * text lines and the subtitle's vertical offset, all once. paint rotates the painter about the
 * area's centre and walks the tile positions forEachTile yields twice: titles first, then
 * subtitles, so each pass sets its pen once. Tiles whose text cannot come near the area are
 * skipped.
 */
#include "TilePainter.h"

#include "Colors.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillory::watermark {

TileGrid::TileGrid(QSizeF area, const QString &title, const QString &subtitle,
                   const WatermarkSettings &settings, double scale, TileVariant variant)
    : m_area(area)
    , m_params(watermark::buildRenderParams(settings, title, subtitle, scale)) {
    // The variant decides how the colour text is read, so the overlay and the export may show
    // different colours for the same unreadable text.
    const QColor base = variant.sixCharacterColours ? colorFromHex(m_params.colorHex)
                                                    : colorFromScannedHex(m_params.colorHex);
    m_titleColor = base;
    // The subtitle is fainter by a factor of 0.76: an opacity of 0.5 gives the title alpha 0.5 and
    // the subtitle 0.38. Both are clamped to 0..1.
    m_titleColor.setAlphaF(float(std::clamp(m_params.opacity, 0.0, 1.0)));
    m_subColor = base;
    m_subColor.setAlphaF(float(std::clamp(m_params.opacity * 0.76, 0.0, 1.0)));

    m_title = TextLine(title, LineRole::Title, m_params.titleSize);
    if (!subtitle.isEmpty())
        m_subtitle = TextLine(subtitle, LineRole::Subtitle, m_params.subSize);
    // A title size of 20 and a subtitle height of 12 give 0.95 * 20 - 6 = 13 for the overlay and
    // 0.72 * 20 = 14.4 for the export.
    m_subTop = variant.subtitleOffset * m_params.titleSize -
               (variant.subtitleOffsetToCentre ? m_subtitle.height() / 2 : 0.0);
}

void TileGrid::paint(QPainter &painter, QColor titleColor, QColor subColor, double margin) const {
    const double w = m_area.width();
    const double h = m_area.height();
    const double diagonal = std::hypot(w, h);
    const double angle = m_params.angle * std::numbers::pi / 180;
    const double cosA = std::cos(angle);
    const double sinA = std::sin(angle);

    // How far a tile's text reaches from its centre; a tile that cannot come
    // within `margin` of the area is skipped.
    const double reach =
        std::hypot(std::max(m_title.width(), m_subtitle.width()) / 2,
                   std::max(m_title.height() / 2, std::abs(m_subTop) + m_subtitle.height())) +
        margin;
    // Maps a tile centre from the rotated grid back into area coordinates. This is the same
    // rotation and shift as the translate-then-rotate below, so the test agrees with where the
    // text lands.
    const auto visible = [&](double cx, double y) {
        const double dx = cx * cosA - y * sinA + w / 2;
        const double dy = cx * sinA + y * cosA + h / 2;
        return dx > -reach && dx < w + reach && dy > -reach && dy < h + reach;
    };

    // Translating before rotating makes the rotation turn about the area's centre rather than its
    // corner.
    painter.translate(w / 2, h / 2);
    painter.rotate(m_params.angle);
    if (!m_title.isEmpty()) {
        painter.setPen(titleColor);
        // The diagonal is the longest extent the area has at any rotation.
        forEachTile(diagonal, m_params.gapX, m_params.gapY, [&](double cx, double y, int) {
            if (visible(cx, y))
                m_title.draw(painter, QPointF(cx - m_title.width() / 2, y - m_title.height() / 2));
        });
    }
    if (!m_subtitle.isEmpty()) {
        painter.setPen(subColor);
        forEachTile(diagonal, m_params.gapX, m_params.gapY, [&](double cx, double y, int) {
            if (visible(cx, y))
                m_subtitle.draw(painter, QPointF(cx - m_subtitle.width() / 2, y + m_subTop));
        });
    }
}

} // namespace quillory::watermark
