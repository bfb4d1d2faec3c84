/*
 * Paints the on-screen watermark tiles with antialiasing and leaves the caller's painter state as
 * it was.
 */
#include "OverlayPainter.h"

#include "TilePainter.h"

#include <QPainter>

namespace quillory::watermark {

using namespace Qt::StringLiterals;

void paintOverlay(QPainter &painter, QSizeF size, const QString &title, const QString &subtitle,
                  const WatermarkSettings &settings) {
    // Written negated, so a NaN size also draws nothing.
    if (!(size.width() > 0) || !(size.height() > 0))
        return;
    const QString t = title.isEmpty() ? u"水印"_s : title;
    const TileGrid grid(size, t, subtitle, settings, 1.0, kOverlayTiles);
    // save and restore keep these render hints from leaking to the caller.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // One pixel more for the antialiased edge of a glyph.
    grid.paint(painter, grid.titleColor(), grid.subtitleColor(), 1.0);
    painter.restore();
}

} // namespace quillory::watermark
