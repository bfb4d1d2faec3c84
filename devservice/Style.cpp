/*
 * Clamps each watermark style field into the range the client draws with, rounding halves away
 * from zero with std::round. NaN falls back to a fixed value for each field.
 */
#include "Style.h"

#include "Text.h"

#include <algorithm>
#include <cmath>

namespace quillory::dev {

using namespace Qt::StringLiterals;

namespace {

double roundHalfAway(double v) {
    return std::round(v);
}

} // namespace

WatermarkStyle WatermarkStyle::normalized() const {
    WatermarkStyle n = *this;
    double d = roundHalfAway(density);
    if (!(d >= 0))
        d = 0;
    n.density = std::min(d, 100.0);

    const double t = roundHalfAway(titleSize);
    n.titleSize = std::min(std::isnan(t) ? 12.0 : std::max(t, 12.0), 40.0);

    // NaN and values below 0.05 give 5. Example: 0.237 gives 23.7, which rounds to 24, so 0.24;
    // 0.9 gives 0.70.
    const double o = opacity >= 0.05 ? std::min(opacity, 0.7) * 100 : 5;
    n.opacity = roundHalfAway(o) / 100;

    // Example: -0.3 rounds to -0, which equals 0 and is then rewritten as +0.
    const double a = roundHalfAway(angle);
    n.angle = std::min(std::isnan(a) ? -45.0 : std::max(a, -45.0), 45.0);
    // Keep -0 off the wire.
    if (n.angle == 0)
        n.angle = 0;

    n.color = color.toUpper();
    n.contentText = firstGraphemes(trimmed(contentText), 40);
    return n;
}

bool WatermarkStyle::isContentMode(const QString &mode) {
    return mode == "none"_L1 || mode == "date"_L1 || mode == "datetime"_L1 || mode == "custom"_L1;
}

} // namespace quillory::dev
