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
    Database db;
    FileStore files;
    bool quirks = false;
    // Failed sign-ins and team codes; kept in memory only, so a restart clears them.
    AttemptLimits attempts;

    QDateTime now() const { return config.now(); }
    // Now as the ISO 8601 UTC text the service writes into rows and replies.
    QString nowText() const;
};

} // namespace quillory::dev
