#pragma once

#include "Context.h"
#include "Router.h"

namespace quillory::dev {

constexpr int kMaxWatermarkNames = 20;
constexpr int kMaxWatermarkNameLength = 20;

// Adds a name to the member's list (the first one becomes the default);
// refuses a blank or over-long name and a full list. Returns the new id.
qint64 addWatermarkName(ServiceContext &ctx, qint64 memberId, const QString &rawName);

// Names (add, rename, default, delete, select) and the style.
void addWatermarkRoutes(Router &router);

} // namespace quillory::dev
