#pragma once

#include "records/WatermarkRecords.h"

#include <QSizeF>
#include <QString>

class QPainter;

namespace quillory::watermark {

// Draws the live on-screen watermark over an area of `size` view points:
// the export's grid, rotation and stagger at scale 1, without shadows. An
// empty title shows as "水印"; a colour text that is not six characters long
// after trimming draws white. Draws nothing in an empty area.
void paintOverlay(QPainter &painter, QSizeF size, const QString &title, const QString &subtitle,
                  const WatermarkSettings &settings);

} // namespace quillory::watermark
