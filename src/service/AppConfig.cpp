#include "AppConfig.h"

#include <QHostAddress>
#include <QUrl>

#ifndef QUILLORY_DEFAULT_BASE_URL
#define QUILLORY_DEFAULT_BASE_URL "https://api.quillory.example"
#endif

namespace quillory::config {

namespace {
QString &overrideURL() {
    static QString url;
    return url;
}
} // namespace

QString buildBaseURL() {
    return QStringLiteral(QUILLORY_DEFAULT_BASE_URL);
}

QString baseURL() {
    if (!overrideURL().isEmpty())
        return overrideURL();
    const QString env = qEnvironmentVariable("QUILLORY_BASE_URL");
    if (!env.isEmpty())
        return env;
    return buildBaseURL();
}

void setBaseURLOverride(const QString &url) {
    overrideURL() = url;
}

QString normalizedBaseURL(const QString &url) {
    qsizetype begin = 0;
    qsizetype end = url.size();
    while (begin < end && url[begin] == u'/')
        ++begin;
    while (end > begin && url[end - 1] == u'/')
        --end;
    return url.mid(begin, end - begin);
}

bool isAllowedBaseURL(const QString &url) {
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return false;
    if (!parsed.userInfo().isEmpty() || parsed.hasQuery() || parsed.hasFragment())
        return false;
    const QString scheme = parsed.scheme();
    if (scheme == QLatin1StringView("https"))
        return true;
    if (scheme != QLatin1StringView("http"))
        return false;
    const QString host = parsed.host();
    if (host.compare(QLatin1StringView("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace quillory::config
