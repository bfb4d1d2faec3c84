#pragma once

#include "WatermarkEngine.h"
#include "WatermarkText.h"

#include <QColor>
#include <QSizeF>
#include <QString>

class QPainter;

namespace quillory::watermark {

// Where the on-screen overlay and the exported copy differ in drawing the
// tiles; everything else (grid, rotation, stagger, sizes) is shared.
struct TileVariant {
    // The subtitle line sits this many title sizes below the tile centre,
    // measured to the line's centre or to its top.
    double subtitleOffset = 0;
    bool subtitleOffsetToCentre = false;
    // The colour text read by the six-character rule (anything else white)
    // or by its scanned hex value (unreadable black).
    bool sixCharacterColours = false;
};

// On screen: subtitle centred 0.95 title sizes below, six-character colours.
inline constexpr TileVariant kOverlayTiles{0.95, true, true};
// In the export: subtitle top 0.72 title sizes below, scanned colours.
inline constexpr TileVariant kExportTiles{0.72, false, false};

// One drawing of the tiled watermark over an area: the parameters, colours
// and text lines prepared once, then painted at every tile.
class TileGrid {
public:
    TileGrid(QSizeF area, const QString &title, const QString &subtitle,
             const WatermarkSettings &settings, double scale, TileVariant variant);

    const watermark::RenderParams &params() const { return m_params; }
    QColor titleColor() const { return m_titleColor; }
    QColor subtitleColor() const { return m_subColor; }
    // Nothing to draw: both lines empty.
    bool isEmpty() const { return m_title.isEmpty() && m_subtitle.isEmpty(); }

    // Draws the title lines, then the subtitle lines, in the grid rotated
    // about the area's centre, in the given colours. Tiles whose text cannot
    // come within `margin` of the area are skipped. Leaves the painter's
    // transform changed; callers save and restore around it.
    void paint(QPainter &painter, QColor titleColor, QColor subColor, double margin = 0) const;

private:
    QSizeF m_area;
    watermark::RenderParams m_params;
    QColor m_titleColor;
    QColor m_subColor;
    TextLine m_title;
    TextLine m_subtitle;
    double m_subTop = 0; // top of the subtitle line below the tile centre
};

} // namespace quillory::watermark
