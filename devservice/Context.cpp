#include "Context.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace quillory::dev {

using namespace Qt::StringLiterals;

namespace {

QString preparedDataDir(const QString &dir) {
    if (dir.isEmpty())
        throw std::runtime_error("no data folder given");
    if (!QDir().mkpath(dir))
        throw std::runtime_error("cannot create the data folder");
    makePrivateFolder(dir);
    return QDir(dir).absolutePath();
}

// The database file is made before SQLite opens it: SQLite gives its journal
// files the mode of the database, and would create the database itself
// readable by everyone the umask allows.
QString preparedDatabase(const QString &dataDir, const SpaceReserve &reserve) {
    // On a full disk the database cannot even open (it writes its index
    // files): the reserve makes that room.
    reserve.releaseIfLow();
    const QString path = dataDir + u"/quillory.sqlite"_s;
    if (!QFile::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
            throw std::runtime_error("cannot create the database file");
    }
    for (const QString &suffix : {u""_s, u"-wal"_s, u"-shm"_s})
        makePrivateFile(path + suffix);
    return path;
}

} // namespace

ServiceContext::ServiceContext(ServiceConfig cfg)
    : config([&] {
        cfg.dataDir = preparedDataDir(cfg.dataDir);
        return std::move(cfg);
    }())
    , reserve(config.dataDir + u"/reserve"_s, config.reserveBytes)
    , db(preparedDatabase(config.dataDir, reserve))
    , files(config.dataDir + u"/files"_s, config.reserveBytes)
    , quirks(config.quirks) {
    reserve.restore();
}

QString ServiceContext::nowText() const {
    return now().toUTC().toString(Qt::ISODate);
}

} // namespace quillory::dev
