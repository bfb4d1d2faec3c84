#pragma once

#include "Router.h"

namespace quillory::dev {

// Team code, join requests and their decisions, removal, leaving.
void addTeamRoutes(Router &router);

} // namespace quillory::dev
