/*
 * Chooses the service origin and checks whether it may be used. An in-process override comes
 * first, then the QUILLORY_BASE_URL environment variable, then the compiled-in default.
 * isAllowedBaseURL judges any given text on its own, separately from that choice.
 */
#include "AppConfig.h"

#include <QHostAddress>
#include <QUrl>

#ifndef QUILLORY_DEFAULT_BASE_URL
#define QUILLORY_DEFAULT_BASE_URL "https://api.quillory.example"
#endif

namespace quillory::config {

using namespace Qt::StringLiterals;

namespace {
QString &overrideURL() {
    // A function-local static, so it is created on first use. An empty string means no override is
    // set.
    static QString url;
    return url;
}
} // namespace

QString buildBaseURL() {
    return QString::fromUtf8(QUILLORY_DEFAULT_BASE_URL);
}

QString baseURL() {
    // Because an empty override counts as none, setBaseURLOverride with an empty string brings
    // back the environment variable or the default.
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
    // Both ends are trimmed independently. For example, "//api//" gives begin 2 and end 5, so the
    // result is "api". A string made only of slashes gives "".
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
    // Credentials, a query or a fragment make the origin unusable, even over https.
    if (!parsed.userInfo().isEmpty() || parsed.hasQuery() || parsed.hasFragment())
        return false;
    const QString scheme = parsed.scheme();
    if (scheme == "https"_L1)
        return true;
    if (scheme != "http"_L1)
        return false;
    const QString host = parsed.host();
    if (host.compare("localhost"_L1, Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace quillory::config
