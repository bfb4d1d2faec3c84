#pragma once

namespace quillory {

// Registers the Quillory.Watermark QML module (WatermarkOverlay and the
// watermarkStyle value type). The module lives in a static library, so its
// registration has to be referenced to be linked in; call this once before
// loading QML that imports the module.
void registerWatermarkQmlModule();

} // namespace quillory
