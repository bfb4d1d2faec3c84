/*
 * Serves the team endpoints: a member asks to join another space by its team code, the owner of
 * that space approves or rejects the request, and the applicant can withdraw it; owners also
 * remove members, and members leave. Each handler takes the caller from Call and changes rows in
 * join_requests, team_members and members. Where more than one row changes, the work runs in a
 * Transaction. Every handler answers with the team view that Wire::team builds for the caller.
 * Wrong team codes are counted per member in the shared teamCodes limiter, and join lets a member
 * hold only one pending request.
 */
#include "Teams.h"

#include "Accounts.h"
#include "Call.h"
#include "Text.h"

namespace quillory::dev {

using namespace Qt::StringLiterals;

namespace {

// The join_requests columns the handlers use: the row id, the space asked for (tenantId) and the
// applicant (memberId).
struct RequestRow {
    qint64 id = 0;
    qint64 tenantId = 0;
    qint64 memberId = 0;
};

// A malformed, missing or foreign request id all get this same refusal, so a caller cannot tell
// the cases apart.
[[noreturn]] void requestNotFound() {
    refuse::notFound(u"TEAM_REQUEST_NOT_FOUND"_s, u"入队申请不存在或已处理"_s);
}

// Returns nullopt both for text that parseId rejects and for an id with no row. Callers then
// decide whether the row belongs to the caller.
std::optional<RequestRow> findRequest(const Database &db, const QString &idText) {
    const std::optional<qint64> id = parseId(idText);
    if (!id)
        return std::nullopt;
    Sql q(db, u"SELECT id, tenant_id, member_id FROM join_requests WHERE id = ?"_s);
    q.bind(*id).exec();
    if (!q.next())
        return std::nullopt;
    return RequestRow{q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong()};
}

// A request to the caller's own space; anybody else's is not found.
RequestRow requestToMySpace(Call &call) {
    const std::optional<RequestRow> r = findRequest(call.ctx.db, call.params.value(0));
    // The check uses ownTenantId, not currentTenantId, so an owner decides requests to their own
    // space even while working in another team.
    if (!r || r->tenantId != call.member().ownTenantId)
        requestNotFound();
    return *r;
}

// The membership test depends on scalar() giving a valid value only when the SELECT finds a row.
bool isTeamMember(const Database &db, qint64 tenantId, qint64 memberId) {
    return Sql(db, u"SELECT 1 FROM team_members WHERE tenant_id = ? AND member_id = ?"_s)
        .bind(tenantId)
        .bind(memberId)
        .scalar()
        .isValid();
}

// Every handler here ends by returning this, so each change is answered with the fresh team view.
// GET /api/team also maps straight to it.
Reply teamReply(Call &call) {
    return call.ok(call.wire().team(call.caller().memberId));
}

Reply join(Call &call) {
    // The byte cap is checked on the raw text, before trimming or upper-casing walk through it.
    const QString raw = requireString(call.json(), u"teamCode"_s);
    checkTextBytes(raw, 1024, u"团队码"_s);
    // The input is upper-cased after trimming, so " ab12 " is looked up as "AB12".
    const QString code = trimmed(raw).toUpper();
    const MemberRow me = call.member();
    if (code.isEmpty())
        throw Refusal(400, u"TEAM_CODE_REQUIRED"_s, u"请输入团队码"_s);
    // Codes are short: wrong guesses are limited per member.
    const QString guesser = QString::number(me.id);
    AttemptLimiter &guesses = call.ctx.attempts.teamCodes;
    // The lock is checked before the lookup, so a locked member is refused even with a correct
    // code. Only misses are recorded, and a hit does not clear earlier misses.
    if (guesses.isLocked(guesser, call.ctx.now().toMSecsSinceEpoch()))
        refuseTooManyAttempts();
    const std::optional<TenantRow> target = findTenantByCode(call.ctx.db, code);
    if (!target) {
        // The miss is recorded first because refuse::notFound throws and nothing after it runs.
        guesses.recordFailure(guesser, call.ctx.now().toMSecsSinceEpoch());
        refuse::notFound(u"TEAM_NOT_FOUND"_s, u"团队码无效，请核对后重试"_s);
    }
    // This check comes after a successful lookup, so entering your own code is never counted as a
    // wrong guess.
    if (target->id == me.ownTenantId)
        throw Refusal(400, u"TEAM_OWN_SPACE"_s, u"不能加入自己的空间"_s);
    if (me.inExternalTeam())
        throw Refusal(409, u"TEAM_ALREADY_JOINED"_s, u"你已加入其他团队，请先退出"_s);

    // The existing-request check and the insert share one transaction. Any refusal throws before
    // commit().
    Transaction tx(call.ctx.db);
    Sql existing(call.ctx.db, u"SELECT tenant_id FROM join_requests WHERE member_id = ?"_s);
    existing.bind(me.id).exec();
    // A request to a different space is refused. A request to the same space keeps its original
    // row and created_at.
    if (existing.next()) {
        if (existing.value(0).toLongLong() != target->id)
            throw Refusal(409, u"TEAM_REQUEST_PENDING"_s, u"已有等待审核的申请，请先撤回"_s);
        // Asking the same space again changes nothing.
    } else {
        Sql(call.ctx.db, u"INSERT INTO join_requests(tenant_id, member_id, created_at) "
                         u"VALUES(?, ?, ?)"_s)
            .bind(target->id)
            .bind(me.id)
            .bind(call.ctx.nowText())
            .exec();
    }
    tx.commit();
    return teamReply(call);
}

// Deleting the request, adding the membership and switching the applicant's current space commit
// together. INSERT OR IGNORE leaves any existing membership row in place instead of failing.
Reply approve(Call &call) {
    const RequestRow r = requestToMySpace(call);
    Transaction tx(call.ctx.db);
    Sql(call.ctx.db, u"DELETE FROM join_requests WHERE id = ?"_s).bind(r.id).exec();
    Sql(call.ctx.db, u"INSERT OR IGNORE INTO team_members(tenant_id, member_id, joined_at) "
                     u"VALUES(?, ?, ?)"_s)
        .bind(r.tenantId)
        .bind(r.memberId)
        .bind(call.ctx.nowText())
        .exec();
    // The applicant now works in this space until leaving or being removed.
    Sql(call.ctx.db, u"UPDATE members SET current_tenant_id = ? WHERE id = ?"_s)
        .bind(r.tenantId)
        .bind(r.memberId)
        .exec();
    tx.commit();
    return teamReply(call);
}

// A single DELETE, so no transaction is needed. The applicant's membership and current space are
// not touched.
Reply reject(Call &call) {
    const RequestRow r = requestToMySpace(call);
    Sql(call.ctx.db, u"DELETE FROM join_requests WHERE id = ?"_s).bind(r.id).exec();
    return teamReply(call);
}

// This is the applicant's side, so it matches on memberId rather than on the space. Only the
// member who asked can withdraw the request.
Reply cancel(Call &call) {
    const std::optional<RequestRow> r = findRequest(call.ctx.db, call.params.value(0));
    if (!r || r->memberId != call.caller().memberId)
        requestNotFound();
    Sql(call.ctx.db, u"DELETE FROM join_requests WHERE id = ?"_s).bind(r->id).exec();
    return teamReply(call);
}

// Takes a member out of a space and, if it was their current one, puts them
// back into their own.
void detach(const Database &db, qint64 tenantId, qint64 memberId) {
    Sql(db, u"DELETE FROM team_members WHERE tenant_id = ? AND member_id = ?"_s)
        .bind(tenantId)
        .bind(memberId)
        .exec();
    // The current_tenant_id condition leaves a member's current space alone when they are working
    // in some other space.
    Sql(db, u"UPDATE members SET current_tenant_id = own_tenant_id "
            u"WHERE id = ? AND current_tenant_id = ?"_s)
        .bind(memberId)
        .bind(tenantId)
        .exec();
}

Reply removeMember(Call &call) {
    const MemberRow me = call.member();
    const std::optional<qint64> memberId = parseId(call.params.value(0));
    // Removing yourself is caught before the membership lookup, so it gets its own 400 rather than
    // a not-found.
    if (memberId && *memberId == me.id)
        throw Refusal(400, u"TEAM_REMOVE_SELF"_s, u"不能移除自己"_s);
    // A non-numeric id and an id outside the caller's team get the same not-found answer.
    if (!memberId || !isTeamMember(call.ctx.db, me.ownTenantId, *memberId))
        refuse::notFound(u"TEAM_MEMBER_NOT_FOUND"_s, u"该成员不在你的空间中"_s);
    Transaction tx(call.ctx.db);
    detach(call.ctx.db, me.ownTenantId, *memberId);
    tx.commit();
    return teamReply(call);
}

Reply leave(Call &call) {
    const QJsonObject body = call.json();
    const MemberRow me = call.member();
    // An empty id means the space the member is in now.
    const QString idText = optionalString(body, u"tenantId"_s).value_or(QString());
    const std::optional<qint64> tenantId =
        idText.isEmpty() ? std::optional<qint64>(me.currentTenantId) : parseId(idText);
    // A member working in their own space who sends no id resolves to ownTenantId and is refused
    // here with TEAM_OWN_SPACE.
    if (tenantId && *tenantId == me.ownTenantId)
        throw Refusal(400, u"TEAM_OWN_SPACE"_s, u"不能退出自己的空间"_s);
    if (!tenantId || !isTeamMember(call.ctx.db, *tenantId, me.id))
        refuse::notFound(u"TEAM_NOT_JOINED"_s, u"你不在该团队中"_s);
    Transaction tx(call.ctx.db);
    detach(call.ctx.db, *tenantId, me.id);
    tx.commit();
    return teamReply(call);
}

// Overwrites the team code of the caller's own space with one from newTeamCode. Existing members
// and pending requests are not touched.
Reply resetCode(Call &call) {
    const MemberRow me = call.member();
    Sql(call.ctx.db, u"UPDATE tenants SET team_code = ? WHERE id = ?"_s)
        .bind(newTeamCode(call.ctx))
        .bind(me.ownTenantId)
        .exec();
    return teamReply(call);
}

} // namespace

// The {} segment is the id that handlers read as call.params.value(0).
void addTeamRoutes(Router &router) {
    router.add(Method::Get, u"/api/team"_s, teamReply);
    router.add(Method::Post, u"/api/team/join"_s, join);
    router.add(Method::Post, u"/api/team/leave"_s, leave);
    router.add(Method::Delete, u"/api/team/members/{}"_s, removeMember);
    router.add(Method::Post, u"/api/team/requests/{}/approve"_s, approve);
    router.add(Method::Post, u"/api/team/requests/{}/reject"_s, reject);
    router.add(Method::Post, u"/api/team/requests/{}/cancel"_s, cancel);
    router.add(Method::Post, u"/api/team/code/reset"_s, resetCode);
}

} // namespace quillory::dev
