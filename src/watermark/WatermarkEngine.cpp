/*
 * Turns a watermark style and its two lines of text into concrete drawing values, and composes the
 * exported copy. Composing scales the source onto an opaque RGB32 canvas of the export size, then
 * builds a TileGrid at the export scale. It draws the grid's shadow through drawTextShadow, then
 * draws the grid itself on top with antialiasing. The shadow has to go first so that the text
 * covers it. Text widths come from a font-free estimate, so sizes do not depend on the device.
 */
#include "WatermarkEngine.h"

#include "Colors.h"
#include "LargeImage.h"
#include "TilePainter.h"
#include "WatermarkShadow.h"
#include "WatermarkText.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quillory::watermark {

using namespace Qt::StringLiterals;

double estimateTextWidth(QStringView text, double fontSize) {
    double shares = 0;
    // Iterating UCS-4 counts a surrogate pair once. "Ab 水" at size 20 gives (0.56 + 0.56 + 0.32 +
    // 1.0) * 20 = 48.8.
    for (char32_t scalar : text.toUcs4()) {
        if (scalar == U' ')
            shares += 0.32;
        else if (scalar < 0x80)
            shares += 0.56;
        else
            shares += 1.0;
    }
    return shares * fontSize;
}

RenderParams buildRenderParams(const WatermarkSettings &settings, const QString &title,
                               const QString &subtitle, double scale) {
    const double s = scale;
    const WatermarkSettings n = settings.normalized();
    const double d = std::clamp(n.density, 0.0, 100.0);
    const double T = n.titleSize;

    RenderParams p;
    // Density 40 at scale 2 gives gapX = (330 - 90) * 2 = 480 and maxTextWidth = 464.
    p.gapX = roundHalfAway(330 - 2.25 * d) * s;
    p.maxTextWidth = std::max(24 * s, p.gapX - 16 * s);

    const double t0 = std::max(T * s, 1.0);
    const double w = estimateTextWidth(title, t0);
    // An over-wide title shrinks in proportion and is floored, but never below 8 * s. With t0 =
    // 40, an estimate of 600 and a limit of 464, the size is floor(30.93) = 30. An empty title
    // estimates 0 and keeps the rounded size.
    p.titleSize = (w > 0 && w > p.maxTextWidth)
                      ? std::max(8 * s, std::floor(t0 * p.maxTextWidth / w))
                      : roundHalfAway(t0);

    // Derived from the style's title size, not the fitted one.
    const double u0 = std::max(std::max(7 * s, roundHalfAway(T * 0.45 * s)), 1.0);
    const double w2 = estimateTextWidth(subtitle, u0);
    p.subSize = (w2 > 0 && w2 > p.maxTextWidth)
                    ? std::max(7 * s, std::floor(u0 * p.maxTextWidth / w2))
                    : roundHalfAway(u0);

    // Rows are spaced by the larger of the density spacing and the room one title, a
    // subtitle-sized line and 12 * s need. Density 40 at scale 1 gives 159.
    p.gapY = std::max(roundHalfAway(215 - 1.4 * d) * s,
                      p.titleSize + std::max(7 * s, roundHalfAway(0.45 * p.titleSize)) + 12 * s);
    p.opacity = n.opacity;
    p.angle = n.angle;
    p.colorHex = n.color;
    return p;
}

QColor uiColor(const QString &hex, double alpha) {
    QColor color = watermark::colorFromScannedHex(hex);
    color.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return color;
}

QColor shadowColor(const QString &hex) {
    const QColor c = watermark::colorFromScannedHex(hex);
    // Rec. 601 luma in 0..1. White text gives 1.0 and a black shadow at 0.38; navy text gives a
    // white one at 0.30.
    const double luminance = (0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue()) / 255;
    QColor color = luminance > 0.55 ? QColor(0, 0, 0) : QColor(255, 255, 255);
    color.setAlphaF(luminance > 0.55 ? 0.38f : 0.30f);
    return color;
}

QSize exportSize(QSize source) {
    const double w = std::max(0, source.width());
    const double h = std::max(0, source.height());
    const double longSide = std::max({w, h, 1.0});
    // A 4800 x 3200 source gives f = 0.5 and 2400 x 1600. A 1000 x 500 source keeps f = 1. A null
    // source becomes 1 x 1.
    const double f = std::min(2400 / longSide, 1.0);
    return QSize(std::max(int(roundHalfAway(w * f)), 1), std::max(int(roundHalfAway(h * f)), 1));
}

double exportScale(QSize output) {
    // An output 1200 wide gives a scale of about 3.08. Anything narrower than 390 stays at 1.
    return std::max(output.width() / 390.0, 1.0);
}

namespace {

// The source drawn to fill the whole output, on an opaque canvas.
QImage prepareCanvas(QImage &&source, QSize out) {
    // A source already at the export size and opaque is reused, with at most a format conversion.
    if (source.size() == out && !source.hasAlphaChannel()) {
        if (source.format() == QImage::Format_RGB32)
            return std::move(source);
        return std::move(source).convertToFormat(QImage::Format_RGB32);
    }
    QImage canvas = watermark::allocateLargeImage(out, QImage::Format_RGB32);
    // Transparent parts of the source show the black of a fresh opaque canvas.
    if (source.isNull() || source.hasAlphaChannel())
        canvas.fill(Qt::black);
    // An opaque source drawn at the full size covers every pixel, so the fill is only needed where
    // something can show through.
    if (source.isNull())
        return canvas;
    QPainter painter(&canvas);
    if (source.size() == out) {
        painter.drawImage(QPoint(0, 0), source);
    } else if (2 * out.width() >= source.width() && 2 * out.height() >= source.height()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(out)), source);
    } else {
        // Area averaging keeps fine detail from aliasing on strong reductions.
        painter.drawImage(QPoint(0, 0),
                          source.scaled(out, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    return canvas;
}

} // namespace

QImage composeWatermarkedImage(const QImage &source, const QString &title, const QString &subtitle,
                               const WatermarkSettings &settings) {
    return composeWatermarkedImage(QImage(source), title, subtitle, settings);
}

QImage composeWatermarkedImage(QImage &&source, const QString &title, const QString &subtitle,
                               const WatermarkSettings &settings) {
    const QSize out = exportSize(source.size());
    QImage canvas = prepareCanvas(std::move(source), out);

    const double s = exportScale(out);
    const watermark::TileGrid grid(QSizeF(out), title, subtitle, settings, s,
                                   watermark::kExportTiles);
    // With both lines empty, the scaled canvas is returned without a shadow.
    if (grid.isEmpty())
        return canvas;
    const RenderParams &p = grid.params();
    // A title size of 30 at scale 3 gives a blur radius of max(6, 6.6) = 6.6 and a margin of 14.2.
    const double blurRadius = std::max(2 * s, 0.22 * p.titleSize);
    // The shadow reaches past the text by its offset and blur.
    const double margin = 2 * blurRadius + s;

    // The shadow sits s pixels below the text.
    const watermark::TextShadow shadow{shadowColor(p.colorHex), s, blurRadius};
    watermark::drawTextShadow(canvas, shadow, [&](QPainter &painter) {
        // The pens' alpha becomes the shadow's strength in the mask.
        grid.paint(painter, grid.titleColor(), grid.subtitleColor(), margin);
    });

    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    grid.paint(painter, grid.titleColor(), grid.subtitleColor(), margin);
    return canvas;
}

} // namespace quillory::watermark
