#pragma once

#include "Http.h"

#include <QHttpServerRequest>
#include <QStringList>

#include <functional>

namespace quillory::dev {

class Call;
using Handler = std::function<Reply(Call &)>;
using Method = QHttpServerRequest::Method;

// Who may call a route: signed-in members (checked before the handler runs,
// so a stranger learns nothing from body validation) or anyone.
enum class Access { Member, Open };

// Routes on decoded path segments. "{}" in a pattern captures one segment;
// a segment never spans a "/", even one that arrived as %2F.
class Router {
public:
    void add(Method method, const QString &pattern, Handler handler,
             Access access = Access::Member);

    struct Match {
        const Handler *handler = nullptr;
        Access access = Access::Member;
        bool pathKnown = false; // some route has this path, maybe for another method
        QStringList params;
        QString pattern;
    };
    Match match(Method method, const QStringList &segments) const;

    // "/a/b%2Fc/d" → {"a", "b/c", "d"}: split on "/", then decode each segment once.
    static QStringList splitPath(const QByteArray &encodedPath);

private:
    struct Route {
        Method method;
        QStringList segments;
        QString pattern;
        Handler handler;
        Access access;
    };
    QList<Route> m_routes;
};

} // namespace quillory::dev
