#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QString>

#include <cmath>

class QPainter;

namespace quillory::watermark {

// The watermark's two lines. Screen and export use the same font so that both
// measure text alike.
enum class LineRole { Title, Subtitle };

// "Noto Sans CJK SC" (set by family name so the C locale does not pick the
// Japanese face): semibold for the title, which resolves to the Bold face
// where no 600 weight is installed, regular for the subtitle. Hinting is off
// so that a line's measurements grow exactly with its size.
QFont lineFont(LineRole role);

// One line of text, shaped and measured once at a fractional pixel size and
// then drawn at every tile.
class TextLine {
public:
    TextLine() = default;
    TextLine(const QString &text, LineRole role, double pixelSize);

    bool isEmpty() const { return m_runs.isEmpty(); }
    // Advance width and line-box height (ascent + descent).
    double width() const { return m_width; }
    double height() const { return m_height; }
    const QList<QGlyphRun> &glyphRuns() const { return m_runs; }

    // Draws the line in the painter's pen colour with the top-left of its
    // line box at `topLeft`.
    void draw(QPainter &painter, QPointF topLeft) const;

private:
    QList<QGlyphRun> m_runs;
    double m_width = 0;
    double m_height = 0;
};

// Loads both faces and shapes a sample line in the calling thread, so that a
// first composition there does not pay for the font set-up. Font engines are
// cached per thread.
void warmUpFonts();

// Walks the rotated tile grid that covers a square of side diagonal + 2 gaps
// around the centre: fn(cx, y, row) for each tile, rows top to bottom, odd
// rows shifted half a column to the right. The positions accumulate gap by
// gap (not row index times gap), so screen and export land on the same
// floating-point positions.
template <typename Fn> void forEachTile(double diagonal, double gapX, double gapY, Fn &&fn) {
    if (!(gapX > 0) || !(gapY > 0) || !std::isfinite(diagonal))
        return;
    const double half = diagonal / 2;
    int row = 0;
    for (double y = -half - gapY; y < half + gapY; y += gapY, ++row) {
        const double shift = (row % 2 == 1) ? gapX / 2 : 0.0;
        for (double x = -half - gapX; x < half + gapX; x += gapX)
            fn(x + shift, y, row);
    }
}

} // namespace quillory::watermark
