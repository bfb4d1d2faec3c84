#pragma once

#include "watermark/ExportError.h"

#include <QString>

namespace quillory {

// What the member reads when an export fails on the device.
QString failureText(const watermark::ExportError &error);

} // namespace quillory
