/*
 * Matches requests by decoded path segments against routes in the order they were added. add
 * splits each pattern once. match compares segment counts and literal segments, collects "{}"
 * captures, and stops at the first route whose method also matches. pathKnown lets the caller tell
 * a wrong method on a known path apart from an unknown path.
 */
#include "Router.h"

#include <QUrl>

namespace quillory::dev {

using namespace Qt::StringLiterals;

void Router::add(Method method, const QString &pattern, Handler handler, Access access) {
    m_routes.append(Route{method, pattern.split(u'/', Qt::SkipEmptyParts), pattern,
                          std::move(handler), access});
}

// Example: "/api/admin/photos/{}" with PUT and {"api","admin","photos","7"} yields params {"7"};
// the same path with PATCH yields no handler but pathKnown true.
Router::Match Router::match(Method method, const QStringList &segments) const {
    Match result;
    for (const Route &route : m_routes) {
        if (route.segments.size() != segments.size())
            continue;
        QStringList params;
        bool fits = true;
        for (qsizetype i = 0; i < segments.size() && fits; ++i) {
            if (route.segments[i] == "{}"_L1)
                params.append(segments[i]);
            else
                fits = route.segments[i] == segments[i];
        }
        if (!fits)
            continue;
        result.pathKnown = true;
        if (route.method == method) {
            result.handler = &route.handler;
            result.access = route.access;
            result.params = std::move(params);
            result.pattern = route.pattern;
            return result;
        }
    }
    return result;
}

QStringList Router::splitPath(const QByteArray &encodedPath) {
    QStringList out;
    const QList<QByteArray> parts = encodedPath.split('/');
    // The leading "/" gives an empty first part; a trailing "/" an empty last one.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        // Only a trailing empty part is dropped: "/a/" gives {"a"}, while "/a//b" keeps an empty
        // middle segment.
        if (i == parts.size() - 1 && parts[i].isEmpty())
            break;
        out.append(QUrl::fromPercentEncoding(parts[i]));
    }
    return out;
}

} // namespace quillory::dev
