#include "OverlayPainter.h"

#include "Colors.h"
#include "WatermarkEngine.h"
#include "WatermarkText.h"

#include <QPainter>

#include <cmath>

namespace quillory::watermark {

using namespace Qt::StringLiterals;

void paintOverlay(QPainter &painter, QSizeF size, const QString &title, const QString &subtitle,
                  const WatermarkSettings &settings) {
    const double w = size.width();
    const double h = size.height();
    if (!(w > 0) || !(h > 0))
        return;

    const QString t = title.isEmpty() ? u"水印"_s : title;
    const WatermarkEngine::RenderParams p =
        WatermarkEngine::buildRenderParams(settings, t, subtitle, 1.0);
    const QColor base = colorFromHex(p.colorHex);
    QColor titleColor = base;
    titleColor.setAlphaF(float(p.opacity));
    QColor subColor = base;
    subColor.setAlphaF(float(p.opacity * 0.76));

    const TextLine titleLine(t, LineRole::Title, p.titleSize);
    const TextLine subLine =
        subtitle.isEmpty() ? TextLine() : TextLine(subtitle, LineRole::Subtitle, p.subSize);
    const double subCentre = 0.95 * p.titleSize;
    const double diagonal = std::hypot(w, h);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(w / 2, h / 2);
    painter.rotate(p.angle);
    painter.setPen(titleColor);
    forEachTile(diagonal, p.gapX, p.gapY, [&](double cx, double y, int) {
        titleLine.draw(painter, QPointF(cx - titleLine.width() / 2, y - titleLine.height() / 2));
    });
    if (!subLine.isEmpty()) {
        painter.setPen(subColor);
        forEachTile(diagonal, p.gapX, p.gapY, [&](double cx, double y, int) {
            subLine.draw(painter,
                         QPointF(cx - subLine.width() / 2, y + subCentre - subLine.height() / 2));
        });
    }
    painter.restore();
}

} // namespace quillory::watermark
