#pragma once

#include "records/WatermarkRecords.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

namespace quillory {

namespace watermark {

// Concrete drawing values for one watermark, in the units of the target the
// caller draws into (output pixels for an export, view points on screen).
struct RenderParams {
    double gapX = 0; // between tile centres within a row
    double gapY = 0; // between rows
    double titleSize = 0;
    double subSize = 0;
    double opacity = 0; // alpha of the title line
    double angle = 0;   // degrees; positive turns clockwise on screen
    QString colorHex;   // as stored in the style, upper-cased
    double maxTextWidth = 0;

    bool operator==(const RenderParams &) const = default;
};

// Estimated width of `text` in `fontSize`, by Unicode scalar: a space counts
// 0.32 of the size, other ASCII 0.56, anything else 1.0. No font is consulted,
// so the estimate is the same on every device.
double estimateTextWidth(QStringView text, double fontSize);

// Tile spacing and font sizes for `settings` (normalized first) at `scale`;
// both lines are shrunk, never enlarged, until their estimate fits.
RenderParams buildRenderParams(const WatermarkSettings &settings, const QString &title,
                               const QString &subtitle, double scale);

// The colour text read leniently (see scanHexColorValue), with `alpha`.
QColor uiColor(const QString &hex, double alpha);
// Black at 0.38 under light text colours, white at 0.30 under dark ones.
QColor shadowColor(const QString &hex);

// Size of the exported copy of a w x h image: the long side capped at 2400,
// never enlarged, at least 1 x 1.
QSize exportSize(QSize source);
// Scale of the export relative to the 390-point-wide on-screen pattern.
double exportScale(QSize output);

// The exported copy: `source` scaled to exportSize() with the tiled, rotated,
// staggered watermark and its shadow drawn over it. Opaque; cannot fail. An
// empty title draws empty tiles. Passing an image that already has the export
// size by rvalue lets the watermark be drawn into it without a copy.
QImage composeWatermarkedImage(const QImage &source, const QString &title, const QString &subtitle,
                               const WatermarkSettings &settings);
QImage composeWatermarkedImage(QImage &&source, const QString &title, const QString &subtitle,
                               const WatermarkSettings &settings);

} // namespace watermark

} // namespace quillory
