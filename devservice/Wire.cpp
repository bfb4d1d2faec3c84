/*
 * Builds the JSON bodies the service sends: the success and refusal envelopes, plus views of
 * members, tenants, photos, storage, names, style settings and teams. Views read further rows
 * through m_ctx.db when their argument is not enough. Every id, integer, real, flag, optional text
 * and file path goes through one private helper that picks its form from m_quirks, so each view is
 * written once for both forms. The quirk envelope leaves out code and message on success and data
 * on refusal.
 */
#include "Wire.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

#include <cmath>

namespace quillory::dev {

using namespace Qt::StringLiterals;

namespace {

QByteArray compact(const QJsonObject &o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// "MM-dd" of the purchase date, else of the upload day.
QString shortDate(const PhotoRow &p) {
    // The purchase date is used only if it parses exactly as yyyy-MM-dd. Otherwise createdAt is
    // read as ISO and converted to UTC, so the day shown is the UTC day. If neither parses, the
    // result is empty.
    const QDate purchase = QDate::fromString(p.purchaseDate, u"yyyy-MM-dd"_s);
    if (purchase.isValid())
        return purchase.toString(u"MM-dd"_s);
    const QDateTime created = QDateTime::fromString(p.createdAt, Qt::ISODate);
    return created.isValid() ? created.toUTC().date().toString(u"MM-dd"_s) : QString();
}

} // namespace

QByteArray Wire::success(const QJsonObject &data) const {
    QJsonObject o;
    o.insert(u"ok"_s, flag(true));
    o.insert(u"data"_s, data);
    if (!m_quirks) {
        o.insert(u"code"_s, u"OK"_s);
        o.insert(u"message"_s, u"成功"_s);
    }
    return compact(o);
}

QByteArray Wire::refusal(const QString &code, const QString &message) const {
    QJsonObject o;
    o.insert(u"ok"_s, flag(false));
    if (!m_quirks)
        o.insert(u"data"_s, QJsonValue::Null);
    o.insert(u"code"_s, code);
    o.insert(u"message"_s, message);
    return compact(o);
}

QJsonValue Wire::id(qint64 v) const {
    // id and integer are opposites: the plain form writes ids as strings and integers as numbers,
    // and the quirk form swaps both.
    return m_quirks ? QJsonValue(double(v)) : QJsonValue(QString::number(v));
}

QJsonValue Wire::integer(qint64 v) const {
    return m_quirks ? QJsonValue(QString::number(v)) : QJsonValue(double(v));
}

QJsonValue Wire::real(double v) const {
    // FloatingPointShortest gives the shortest text that reads back to the same double, so 0.1
    // becomes "0.1".
    return m_quirks ? QJsonValue(QString::number(v, 'g', QLocale::FloatingPointShortest))
                    : QJsonValue(v);
}

QJsonValue Wire::flag(bool v) const {
    return m_quirks ? QJsonValue(v ? 1 : 0) : QJsonValue(v);
}

void Wire::putText(QJsonObject &o, const QString &key, const QString &value) const {
    // The plain form always writes the key; the quirk form leaves it out when the value is empty.
    if (!m_quirks || !value.isEmpty())
        o.insert(key, value);
}

QString Wire::filePath(const QString &name) const {
    // The client places both forms below its base URL.
    return m_quirks ? u"files/"_s + name : u"/files/"_s + name;
}

QJsonObject Wire::member(const MemberRow &m) const {
    // tenantId and tenantName describe the current space, not the member's own. role and isOwner
    // follow inExternalTeam.
    const TenantRow current = loadTenant(m_ctx.db, m.currentTenantId);
    const std::optional<NameRow> active = activeName(m_ctx.db, m);
    QJsonObject o;
    o.insert(m_quirks ? u"_id"_s : u"id"_s, id(m.id));
    o.insert(u"username"_s, m.account);
    o.insert(u"appAccount"_s, m.account);
    o.insert(u"nickname"_s, m.nickname);
    o.insert(u"tenantId"_s, id(current.id));
    o.insert(u"tenantName"_s, current.name);
    o.insert(u"role"_s, m.inExternalTeam() ? u"member"_s : u"owner"_s);
    o.insert(u"isOwner"_s, flag(!m.inExternalTeam()));
    // These two flags are fixed values, not read from the member row.
    o.insert(u"wechatBound"_s, flag(false));
    o.insert(u"passwordSet"_s, flag(true));
    // Without an active name, both keys are left out rather than written as null.
    if (active) {
        o.insert(u"activeWatermarkNameId"_s, id(active->id));
        o.insert(u"activeWatermarkName"_s, active->name);
    }
    return o;
}

QJsonObject Wire::tenant(const TenantRow &t) const {
    return QJsonObject{{u"id"_s, id(t.id)}, {u"name"_s, t.name}, {u"teamCode"_s, t.teamCode}};
}

QJsonObject Wire::me(qint64 memberId) const {
    const MemberRow m = loadMember(m_ctx.db, memberId);
    return QJsonObject{{u"member"_s, member(m)},
                       {u"tenant"_s, tenant(loadTenant(m_ctx.db, m.currentTenantId))}};
}

QJsonObject Wire::photo(const PhotoRow &p) const {
    QJsonObject o;
    o.insert(m_quirks ? u"_id"_s : u"id"_s, id(p.id));
    o.insert(u"title"_s, p.title);
    putText(o, u"album"_s, p.album);
    putText(o, u"star"_s, p.star);
    putText(o, u"shop"_s, p.shop);
    o.insert(m_quirks ? u"dateText"_s : u"purchaseDate"_s, p.purchaseDate);
    const QString dateShort = shortDate(p);
    // The client falls back to the last five characters of the date.
    if (!m_quirks || dateShort != p.purchaseDate.right(5))
        o.insert(u"dateShort"_s, dateShort);
    putText(o, u"note"_s, p.note);
    o.insert(m_quirks ? u"fileUrl"_s : u"url"_s, filePath(p.fileName));
    o.insert(u"thumbUrl"_s, filePath(p.thumbName));
    o.insert(u"sizeBytes"_s, integer(p.fileBytes));
    o.insert(u"createdAt"_s, p.createdAt);
    return o;
}

QJsonObject Wire::storage(qint64 tenantId) const {
    const qint64 used = usedBytes(m_ctx.db, tenantId);
    const qint64 total = m_ctx.config.quotaBytes;
    // The percentage is rounded to two decimals: one third of the quota gives 3333.33, which
    // rounds to 3333 and becomes 33.33. A quota of 0 gives 0.
    const double percent = total > 0 ? std::round(double(used) * 10000.0 / double(total)) / 100 : 0;

    QJsonArray plans;
    const auto plan = [&](const QString &planId, const QString &name, qint64 bytes,
                          qint64 priceCents, qint64 days, const QString &label) {
        plans.append(QJsonObject{{u"id"_s, planId},
                                 {u"name"_s, name},
                                 {u"bytes"_s, integer(bytes)},
                                 {u"priceCents"_s, integer(priceCents)},
                                 {u"durationDays"_s, integer(days)},
                                 {u"label"_s, label}});
    };
    // Two fixed plans: 1LL << 30 is 1 GiB and 10LL << 30 is 10 GiB, with prices in cents.
    plan(u"plan-1g"_s, u"1 GB 空间"_s, 1LL << 30, 600, 365, u"¥6 / 年"_s);
    plan(u"plan-10g"_s, u"10 GB 空间"_s, 10LL << 30, 3000, 365, u"¥30 / 年"_s);

    QJsonObject s;
    s.insert(u"usedBytes"_s, integer(used));
    s.insert(u"totalBytes"_s, integer(total));
    s.insert(u"photoCount"_s, integer(photoCount(m_ctx.db, tenantId)));
    s.insert(u"percent"_s, real(percent));
    s.insert(u"expired"_s, flag(false));
    s.insert(u"plans"_s, plans);
    return QJsonObject{{u"storage"_s, s}};
}

QJsonObject Wire::names(qint64 memberId) const {
    const MemberRow m = loadMember(m_ctx.db, memberId);
    QJsonArray list;
    for (const NameRow &n : listNames(m_ctx.db, memberId)) {
        QJsonObject o{{u"id"_s, id(n.id)}, {u"name"_s, n.name}};
        // The quirk form writes isDefault only on the default name.
        if (!m_quirks || n.isDefault)
            o.insert(u"isDefault"_s, flag(n.isDefault));
        list.append(o);
    }
    QJsonObject out{{u"names"_s, list}};
    // activeId is present only when activeName finds a name.
    if (const std::optional<NameRow> active = activeName(m_ctx.db, m))
        out.insert(u"activeId"_s, id(active->id));
    return out;
}

QJsonObject Wire::settings(const WatermarkStyle &s) const {
    return QJsonObject{{u"settings"_s, QJsonObject{{u"density"_s, real(s.density)},
                                                   {u"titleSize"_s, real(s.titleSize)},
                                                   {u"opacity"_s, real(s.opacity)},
                                                   {u"angle"_s, real(s.angle)},
                                                   {u"color"_s, s.color},
                                                   {u"contentMode"_s, s.contentMode},
                                                   {u"contentText"_s, s.contentText}}}};
}

// Members are those of the current space, but pendingRequests lists requests to the member's own
// space. myPendingRequest is the member's own outgoing request.
QJsonObject Wire::team(qint64 memberId) const {
    const Database &db = m_ctx.db;
    const MemberRow me = loadMember(db, memberId);
    const TenantRow current = loadTenant(db, me.currentTenantId);

    QJsonArray members;
    const auto addMember = [&](qint64 mid, const QString &nickname, bool isOwner) {
        QJsonObject o{{u"id"_s, id(mid)}, {u"nickname"_s, nickname}};
        // The quirk form writes isOwner only for the owner and isMe only for the caller.
        if (!m_quirks || isOwner)
            o.insert(u"isOwner"_s, flag(isOwner));
        if (!m_quirks || mid == me.id)
            o.insert(u"isMe"_s, flag(mid == me.id));
        members.append(o);
    };
    // The owner always comes first, flagged isOwner. The joined members follow in joined_at order,
    // then by id.
    addMember(current.ownerId, loadMember(db, current.ownerId).nickname, true);
    {
        Sql q(db, u"SELECT m.id, m.nickname FROM team_members t JOIN members m ON m.id = "
                  u"t.member_id WHERE t.tenant_id = ? ORDER BY t.joined_at, m.id"_s);
        q.bind(current.id).exec();
        while (q.next())
            addMember(q.value(0).toLongLong(), q.value(1).toString(), false);
    }

    QJsonArray pending;
    {
        // Applications to the member's own space, whichever space is current.
        Sql q(db, u"SELECT r.id, m.nickname, t.name, r.created_at FROM join_requests r "
                  u"JOIN members m ON m.id = r.member_id "
                  u"JOIN tenants t ON t.id = m.own_tenant_id "
                  u"WHERE r.tenant_id = ? ORDER BY r.id"_s);
        q.bind(me.ownTenantId).exec();
        while (q.next())
            pending.append(QJsonObject{{u"id"_s, id(q.value(0).toLongLong())},
                                       {u"nickname"_s, q.value(1).toString()},
                                       {u"tenantName"_s, q.value(2).toString()},
                                       {u"createdAt"_s, q.value(3).toString()}});
    }

    QJsonObject team;
    team.insert(u"inExternalTeam"_s, flag(me.inExternalTeam()));
    team.insert(u"currentSpace"_s, tenant(current));
    team.insert(u"members"_s, members);
    team.insert(u"pendingRequests"_s, pending);
    // The client counts the list itself when the figure is missing.
    if (!m_quirks)
        team.insert(u"pendingRequestCount"_s, integer(pending.size()));

    Sql mine(db, u"SELECT r.id, t.name, r.created_at FROM join_requests r "
                 u"JOIN tenants t ON t.id = r.tenant_id WHERE r.member_id = ?"_s);
    mine.bind(me.id).exec();
    // Only the first row is read, and myPendingRequest is left out when the member has no request.
    if (mine.next())
        team.insert(u"myPendingRequest"_s, QJsonObject{{u"id"_s, id(mine.value(0).toLongLong())},
                                                       {u"nickname"_s, me.nickname},
                                                       {u"tenantName"_s, mine.value(1).toString()},
                                                       {u"createdAt"_s, mine.value(2).toString()}});

    return QJsonObject{{u"member"_s, member(me)}, {u"team"_s, team}};
}

} // namespace quillory::dev
