#include "WatermarkText.h"

#include <QImage>
#include <QPainter>
#include <QTextLayout>

namespace quillory::watermark {

using namespace Qt::StringLiterals;

QFont lineFont(LineRole role) {
    QFont font(u"Noto Sans CJK SC"_s);
    font.setWeight(role == LineRole::Title ? QFont::DemiBold : QFont::Normal);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setKerning(true);
    return font;
}

// A device of exactly 72 dots per inch, so that a point size is a pixel size:
// QFont only takes whole pixel sizes, and export sizes can be fractional.
static const QPaintDevice *pointEqualsPixelDevice() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_Alpha8);
        const int dotsPerMeter = qRound(72 / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

TextLine::TextLine(const QString &text, LineRole role, double pixelSize) {
    if (text.isEmpty() || !(pixelSize > 0))
        return;
    QFont font = lineFont(role);
    font.setPointSizeF(pixelSize);
    // QTextLayout only reads the device's resolution; it never paints on it.
    QTextLayout layout(text, font, const_cast<QPaintDevice *>(pointEqualsPixelDevice()));
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return;
    }
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    m_width = line.naturalTextWidth();
    m_height = line.ascent() + line.descent();
    m_runs = line.glyphRuns();
}

void warmUpFonts() {
    const TextLine title(u"水印 Aa 0"_s, LineRole::Title, 22);
    const TextLine subtitle(u"水印 Aa 0"_s, LineRole::Subtitle, 10);
    (void)title;
    (void)subtitle;
}

void TextLine::draw(QPainter &painter, QPointF topLeft) const {
    for (const QGlyphRun &run : m_runs)
        painter.drawGlyphRun(topLeft, run);
}

} // namespace quillory::watermark
