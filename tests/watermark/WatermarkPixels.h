#pragma once

// Pixel helpers for the watermark tests: where the rotated grid puts a tile
// on the canvas, and how bright the canvas is around a point of a tile.

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace watermark_test {

struct Tile {
    double cx; // in the rotated system, origin at the canvas centre
    double y;
    int row;
};

// The grid as documented: rows from -D/2 - gapY while below D/2 + gapY, tiles
// from -D/2 - gapX while below D/2 + gapX, odd rows shifted by gapX / 2.
inline QList<Tile> expectedTiles(QSizeF canvas, double gapX, double gapY) {
    const double d = std::hypot(canvas.width(), canvas.height());
    QList<Tile> tiles;
    for (int row = 0;; ++row) {
        const double y = -d / 2 - gapY + row * gapY;
        if (!(y < d / 2 + gapY - 1e-9))
            break;
        for (int col = 0;; ++col) {
            const double x = -d / 2 - gapX + col * gapX;
            if (!(x < d / 2 + gapX - 1e-9))
                break;
            tiles.append({x + (row % 2 ? gapX / 2 : 0.0), y, row});
        }
    }
    return tiles;
}

// A point given in a tile's rotated frame, on the canvas.
inline QPointF toCanvas(double x, double y, QSizeF canvas, double angleDegrees) {
    const double a = angleDegrees * std::numbers::pi / 180;
    return {x * std::cos(a) - y * std::sin(a) + canvas.width() / 2,
            x * std::sin(a) + y * std::cos(a) + canvas.height() / 2};
}

inline int luma(QRgb c) {
    return qGray(c);
}

// Brightest and darkest pixel over a rectangle of the rotated frame.
struct Range {
    int min = 255;
    int max = 0;
    int samples = 0;
};

inline Range lumaInRotatedRect(const QImage &image, QRectF rect, double angleDegrees) {
    Range r;
    for (double y = rect.top(); y <= rect.bottom(); y += 0.5) {
        for (double x = rect.left(); x <= rect.right(); x += 0.5) {
            const QPoint p = toCanvas(x, y, image.size(), angleDegrees).toPoint();
            if (!image.rect().contains(p))
                continue;
            const int l = luma(image.pixel(p));
            r.min = std::min(r.min, l);
            r.max = std::max(r.max, l);
            ++r.samples;
        }
    }
    return r;
}

// True when the whole rectangle lies on the canvas with a margin.
inline bool insideCanvas(QRectF rect, QSizeF canvas, double angleDegrees, double margin) {
    const QRectF area(margin, margin, canvas.width() - 2 * margin, canvas.height() - 2 * margin);
    for (QPointF corner :
         {rect.topLeft(), rect.topRight(), rect.bottomLeft(), rect.bottomRight()}) {
        if (!area.contains(toCanvas(corner.x(), corner.y(), canvas, angleDegrees)))
            return false;
    }
    return true;
}

} // namespace watermark_test
