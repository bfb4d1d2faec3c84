#pragma once

#include "Config.h"
#include "Database.h"
#include "FileStore.h"
#include "Throttle.h"

namespace quillory::dev {

// The open data folder: the SQLite file, the photo files and the settings.
struct ServiceContext {
    // Creates the folder when needed and opens (or creates) its database.
    explicit ServiceContext(ServiceConfig cfg);

    ServiceConfig config;
    SpaceReserve reserve;
    Database db;
    FileStore files;
    bool quirks = false;
    // Failed sign-ins and team codes; kept in memory only, so a restart clears them.
    AttemptLimits attempts;

    QDateTime now() const { return config.now(); }
    // Now as the ISO 8601 UTC text the service writes into rows and replies.
    QString nowText() const;
};

// Runs a change that frees space, or that a member needs before freeing it
// (signing in). On a full disk the reserve is given back and the change tried
// once more; any other change simply fails there.
template <class F> auto withReserve(const ServiceContext &ctx, F &&change) {
    try {
        return change();
    } catch (const DatabaseError &e) {
        if (!e.diskFull() || !ctx.reserve.release())
            throw;
    }
    return change();
}

} // namespace quillory::dev
