#include "Context.h"

#include <QDir>

#include <stdexcept>

namespace quillory::dev {

using namespace Qt::StringLiterals;

namespace {

QString preparedDataDir(const QString &dir) {
    if (dir.isEmpty())
        throw std::runtime_error("no data folder given");
    if (!QDir().mkpath(dir))
        throw std::runtime_error("cannot create the data folder");
    return QDir(dir).absolutePath();
}

} // namespace

ServiceContext::ServiceContext(ServiceConfig cfg)
    : config([&] {
        cfg.dataDir = preparedDataDir(cfg.dataDir);
        return std::move(cfg);
    }())
    , db(config.dataDir + u"/quillory.sqlite"_s)
    , files(config.dataDir + u"/files"_s)
    , quirks(config.quirks) {}

QString ServiceContext::nowText() const {
    return now().toUTC().toString(Qt::ISODate);
}

} // namespace quillory::dev
