/*
 * Implements Call's helpers. caller() authenticates the Authorization header once and caches the
 * result. member() reloads the row on every call. header() returns the first case-insensitive
 * match or empty.
 */
#include "Call.h"

#include "Accounts.h"

namespace quillory::dev {

const Caller &Call::caller() {
    if (!m_caller)
        m_caller = authenticate(ctx, header("authorization"));
    return *m_caller;
}

MemberRow Call::member() {
    return loadMember(ctx.db, caller().memberId);
}

QJsonObject Call::json() const {
    return parseJsonObject(request.body());
}

QByteArray Call::header(const QByteArray &name) const {
    for (const auto &[key, value] : request.headers())
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

Reply Call::ok(const QJsonObject &data) const {
    Reply r;
    r.body = wire().success(data);
    return r;
}

} // namespace quillory::dev
