#pragma once

#include <QColor>
#include <QImage>

#include <functional>

class QPainter;

namespace quillory::watermark {

// A text shadow as the platform draws one: offset and blur radius in canvas
// pixels, unaffected by any rotation of the text.
struct TextShadow {
    QColor color;
    double offsetY = 0;
    double blurRadius = 0;
};

// Draws the shadow of everything `paintGlyphs` paints onto `canvas` (an
// RGB32 image). `paintGlyphs` is called once, with a painter whose coordinates
// are canvas pixels, and paints coverage: the alpha of its pen becomes the
// shadow's strength there. The mask is blurred once for the whole canvas, on a
// grid coarsened to the blur's size, so the cost does not grow with the number
// of glyphs.
void drawTextShadow(QImage &canvas, const TextShadow &shadow,
                    const std::function<void(QPainter &)> &paintGlyphs);

// The Gaussian blur behind the shadow, in place on an 8-bit alpha image.
void gaussianBlurAlpha8(QImage &mask, double sigma);

} // namespace quillory::watermark
