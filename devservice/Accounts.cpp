/*
 * Implements the account side of the service: sign-in, sign-out, the member query, the space name,
 * password change, account creation, and bearer-token authentication for every other route. Login
 * and changePassword each answer in three steps. First they run cheap checks on the request. Then
 * an offThread job does the slow password work. That job returns a Finish that checks the lock
 * again, records failures and writes the session. Sessions are stored by token digest with an
 * expiry in milliseconds. authenticateDigest reads that row back. Failed guesses are counted in
 * ctx.attempts under both the normalized account and the sender address.
 */
#include "Accounts.h"

#include "Call.h"
#include "Secrets.h"
#include "Text.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace quillory::dev {

using namespace Qt::StringLiterals;

namespace {

// The length bounds are counted in graphemes by graphemeCount. The byte caps bound the UTF-8 size
// before that count is taken.
constexpr int kMinPasswordLength = 6;
constexpr int kMaxPasswordLength = 128;
constexpr int kMaxSpaceNameLength = 30;
constexpr qsizetype kMaxPasswordBytes = 1024;
constexpr qsizetype kMaxNameBytes = 1024;

// Checked before anything is hashed or counted: the byte cap keeps a body of
// combining marks from passing as a short password.
void checkPasswordBytes(const QString &password) {
    // Each UTF-16 unit encodes to at most 3 UTF-8 bytes, so up to 341 units (341*3=1023) skip the
    // encoding. For example, 400 units pass the first test and are refused only if their UTF-8
    // form exceeds 1024 bytes.
    if (password.size() * 3 > kMaxPasswordBytes && password.toUtf8().size() > kMaxPasswordBytes)
        throw Refusal(400, u"PASSWORD_TOO_LONG"_s, u"密码不能超过 128 位"_s);
}

// The byte cap comes first, then the grapheme count. 5 graphemes are refused as too short, 129 as
// too long, and 6 through 128 pass.
void checkPassword(const QString &password) {
    checkPasswordBytes(password);
    const qsizetype n = graphemeCount(password);
    if (n < kMinPasswordLength)
        throw Refusal(400, u"PASSWORD_TOO_SHORT"_s, u"密码至少需要 6 位"_s);
    if (n > kMaxPasswordLength)
        throw Refusal(400, u"PASSWORD_TOO_LONG"_s, u"密码不能超过 128 位"_s);
}

// Locked if either the account or the address is locked at this moment. The two trackers get
// failures together, but a success clears only the account.
bool isLoginLocked(const ServiceContext &ctx, const QString &account, const QString &address) {
    const qint64 now = ctx.now().toMSecsSinceEpoch();
    return ctx.attempts.loginAccounts.isLocked(account, now) ||
           ctx.attempts.loginAddresses.isLocked(address, now);
}

// Trims before checking, so an all-space name is refused as empty. The trimmed text is returned
// and is what gets stored.
QString checkedSpaceName(const QString &raw) {
    const QString name = trimmed(raw);
    checkTextBytes(name, kMaxNameBytes, u"空间名称"_s);
    if (name.isEmpty())
        throw Refusal(400, u"INVALID_SPACE_NAME"_s, u"空间名称不能为空"_s);
    if (graphemeCount(name) > kMaxSpaceNameLength)
        throw Refusal(400, u"INVALID_SPACE_NAME"_s, u"空间名称不能超过 30 个字"_s);
    return name;
}

// Returns a default-constructed PasswordHash when no row has this id.
PasswordHash storedHash(const ServiceContext &ctx, qint64 memberId) {
    Sql q(ctx.db, u"SELECT password_salt, password_hash, password_iterations FROM members "
                  u"WHERE id = ?"_s);
    q.bind(memberId).exec();
    if (!q.next())
        return {};
    return PasswordHash{q.value(0).toByteArray(), q.value(1).toByteArray(), q.value(2).toInt()};
}

struct IssuedToken {
    QString token;
    QString expiresAt;
};

// Only the token's digest is stored, and the raw token is handed back once. The expiry is stored
// as milliseconds since epoch for authenticateDigest and reported as UTC ISO text.
IssuedToken issueToken(const ServiceContext &ctx, qint64 memberId) {
    const QString token = newSessionToken();
    const QDateTime expires = ctx.now().addSecs(ctx.config.tokenLifetime.count());
    Sql(ctx.db, u"INSERT INTO sessions(token_digest, member_id, expires_at) VALUES(?, ?, ?)"_s)
        .bind(tokenDigest(token))
        .bind(memberId)
        .bind(expires.toMSecsSinceEpoch())
        .exec();
    return {token, expires.toUTC().toString(Qt::ISODate)};
}

Reply login(Call &call) {
    const QJsonObject body = call.json();
    const QString account = normalizedAccount(requireString(body, u"username"_s));
    const QString password = requireString(body, u"password"_s);
    // Only the byte cap applies at sign-in, not the 6–128 length rule.
    checkPasswordBytes(password);
    // The lambdas below capture this pointer, not the Call, so the context must outlive the
    // deferred work.
    ServiceContext *ctx = &call.ctx;
    const QString address = call.request.remoteAddress().toString();
    if (isLoginLocked(*ctx, account, address))
        refuseTooManyAttempts();

    // account is already normalized; findAccount normalizes it again with the same result.
    const std::optional<qint64> memberId = findAccount(*ctx, account);
    // An unknown account costs the same hashing as a wrong password, so the
    // answer time does not tell which accounts exist.
    const PasswordHash stored = memberId ? storedHash(*ctx, *memberId)
                                         : PasswordHash{QByteArray(16, 'x'), QByteArray(32, 'x'),
                                                        ctx->config.passwordIterations};
    // The reply carries no body, only offThread. Every value the later steps need is captured by
    // copy because this call returns first.
    Reply later;
    later.offThread = [ctx, account, address, password, stored, memberId]() -> Finish {
        // memberId is checked as well, so the placeholder hash for an unknown account can never
        // produce a match.
        const bool matches = verifyPassword(password, stored) && memberId.has_value();
        return [ctx, account, address, matches, memberId]() -> Reply {
            // Guesses sent side by side were all hashed; the ones that end
            // after the lock still count as refused.
            if (isLoginLocked(*ctx, account, address))
                refuseTooManyAttempts();
            // A failure counts against both the account and the address. Unknown accounts are
            // counted too, under their normalized text.
            if (!matches) {
                const qint64 now = ctx->now().toMSecsSinceEpoch();
                ctx->attempts.loginAccounts.recordFailure(account, now);
                ctx->attempts.loginAddresses.recordFailure(address, now);
                throw Refusal(400, u"INVALID_CREDENTIALS"_s, u"账号或密码错误"_s);
            }
            // Only the account counter is cleared. The address keeps its failures, so one address
            // guessing many accounts stays counted.
            ctx->attempts.loginAccounts.forget(account);
            // Signing in must work on a full disk: deleting photos needs it.
            const IssuedToken issued =
                withReserve(*ctx, [&] { return issueToken(*ctx, *memberId); });
            const MemberRow m = loadMember(ctx->db, *memberId);
            const Wire wire(*ctx);
            Reply r;
            r.body = wire.success(QJsonObject{{u"token"_s, issued.token},
                                              {u"expiresAt"_s, issued.expiresAt},
                                              {u"member"_s, wire.member(m)}});
            return r;
        };
    };
    return later;
}

// caller() authenticates first, so a revoked, expired or unknown token gets a 401. Otherwise only
// this session's row is revoked.
Reply logout(Call &call) {
    Sql(call.ctx.db, u"UPDATE sessions SET revoked = 1 WHERE token_digest = ?"_s)
        .bind(call.caller().tokenDigest)
        .exec();
    return call.ok({});
}

Reply me(Call &call) {
    return call.ok(call.wire().me(call.caller().memberId));
}

// The name is checked before membership, so an invalid name gets 400 even from a team member.
Reply updateProfile(Call &call) {
    const QJsonObject body = call.json();
    const QString name = checkedSpaceName(requireString(body, u"tenantName"_s));
    const MemberRow m = call.member();
    // Only the owner names a space; a team member sees the owner's name.
    if (m.inExternalTeam())
        throw Refusal(403, u"NOT_SPACE_OWNER"_s, u"只有空间创建者可以修改空间名称"_s);
    // Writes the member's own tenant, whichever space is current.
    Sql(call.ctx.db, u"UPDATE tenants SET name = ? WHERE id = ?"_s)
        .bind(name)
        .bind(m.ownTenantId)
        .exec();
    return call.ok(call.wire().me(m.id));
}

Reply changePassword(Call &call) {
    const QJsonObject body = call.json();
    const QString current = requireString(body, u"currentPassword"_s);
    const QString next = requireString(body, u"newPassword"_s);
    // Only the current password's bytes are checked here. The new one goes through checkPassword
    // below.
    checkPasswordBytes(current);
    ServiceContext *ctx = &call.ctx;
    const MemberRow member = call.member();
    const QString address = call.request.remoteAddress().toString();
    if (isLoginLocked(*ctx, member.account, address))
        refuseTooManyAttempts();
    // A wrong current password is refused before a weak new one.
    std::optional<Refusal> weak;
    // The weakness refusal is kept, not thrown. That way a wrong current password is reported
    // first and recorded as a failure.
    try {
        checkPassword(next);
    } catch (const Refusal &r) {
        weak = r;
    }
    const PasswordHash stored = storedHash(*ctx, member.id);
    const int iterations = ctx->config.passwordIterations;
    const QByteArray digest = call.caller().tokenDigest;

    Reply later;
    later.offThread = [ctx, member, address, current, next, stored, iterations, weak,
                       digest]() -> Finish {
        const bool matches = verifyPassword(current, stored);
        std::optional<PasswordHash> fresh;
        // The new hash is computed only when the update will happen, so a wrong or weak attempt
        // costs one hash, not two.
        if (matches && !weak)
            fresh = hashPassword(next, iterations);
        return [ctx, member, address, matches, weak, fresh, digest]() -> Reply {
            if (isLoginLocked(*ctx, member.account, address))
                refuseTooManyAttempts();
            if (!matches) {
                const qint64 now = ctx->now().toMSecsSinceEpoch();
                ctx->attempts.loginAccounts.recordFailure(member.account, now);
                ctx->attempts.loginAddresses.recordFailure(address, now);
                throw Refusal(400, u"WRONG_PASSWORD"_s, u"当前密码错误"_s);
            }
            if (weak)
                throw *weak;
            // The session may have ended while the password was hashed.
            authenticateDigest(*ctx, digest);
            // The password update, the revocation and the new session commit together at
            // tx.commit().
            Transaction tx(ctx->db);
            Sql(ctx->db, u"UPDATE members SET password_salt = ?, password_hash = ?, "
                         u"password_iterations = ? WHERE id = ?"_s)
                .bind(fresh->salt)
                .bind(fresh->hash)
                .bind(fresh->iterations)
                .bind(member.id)
                .exec();
            // Every session signed in with the old password ends, this one included.
            Sql(ctx->db, u"UPDATE sessions SET revoked = 1 WHERE member_id = ?"_s)
                .bind(member.id)
                .exec();
            // Inserted after the revocation, so the blanket revoke above does not reach the new
            // session.
            const IssuedToken issued = issueToken(*ctx, member.id);
            tx.commit();

            const Wire wire(*ctx);
            Reply r;
            r.body = wire.success(
                QJsonObject{{u"token"_s, issued.token},
                            {u"expiresAt"_s, issued.expiresAt},
                            {u"member"_s, wire.member(loadMember(ctx->db, member.id))}});
            return r;
        };
    };
    return later;
}

} // namespace

// For example, "  alice " becomes "ALICE".
QString normalizedAccount(const QString &account) {
    return trimmed(account).toUpper();
}

std::optional<qint64> findAccount(const ServiceContext &ctx, const QString &account) {
    Sql q(ctx.db, u"SELECT id FROM members WHERE account = ?"_s);
    q.bind(normalizedAccount(account)).exec();
    if (!q.next())
        return std::nullopt;
    return q.value(0).toLongLong();
}

// Draws 6 characters from the 31-letter alphabet (sizeof counts the terminating NUL, hence the
// -1). It redraws whenever findTenantByCode finds the code.
QString newTeamCode(const ServiceContext &ctx) {
    static constexpr char alphabet[] = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";
    QRandomGenerator *gen = QRandomGenerator::system();
    for (;;) {
        QString code;
        for (int i = 0; i < 6; ++i)
            code.append(QLatin1Char(alphabet[gen->bounded(int(sizeof(alphabet) - 1))]));
        if (!findTenantByCode(ctx.db, code))
            return code;
    }
}

// Validation and hashing run before the transaction, and the duplicate check runs inside it. The
// tenant is inserted first so its id fills both own_tenant_id and current_tenant_id. owner_id is
// set last, once the member id exists.
qint64 createAccount(ServiceContext &ctx, const NewAccount &request) {
    // Matched after normalization, so lower-case input passes: " ab.c " becomes "AB.C".
    static const QRegularExpression accountPattern(u"\\A[A-Z0-9_.@-]{2,32}\\z"_s);
    const QString account = normalizedAccount(request.account);
    if (!accountPattern.match(account).hasMatch())
        throw Refusal(400, u"INVALID_ACCOUNT"_s, u"账号需为 2–32 位字母、数字或 _ . @ -"_s);
    checkPassword(request.password);
    const QString nickname =
        trimmed(request.nickname).isEmpty() ? account : trimmed(request.nickname);
    // The emptiness test is on the raw text, so a spaceName of only spaces reaches
    // checkedSpaceName and is refused as empty.
    const QString space = checkedSpaceName(request.spaceName.isEmpty() ? nickname + u"的照片夹"_s
                                                                       : request.spaceName);
    const PasswordHash h = hashPassword(request.password, ctx.config.passwordIterations);

    Transaction tx(ctx.db);
    if (findAccount(ctx, account))
        throw Refusal(409, u"ACCOUNT_EXISTS"_s, u"账号已存在"_s);
    const QString now = ctx.nowText();
    Sql tenant(ctx.db, u"INSERT INTO tenants(name, team_code, created_at) VALUES(?, ?, ?)"_s);
    tenant.bind(space).bind(newTeamCode(ctx)).bind(now).exec();
    const qint64 tenantId = tenant.lastInsertId();
    Sql member(ctx.db, u"INSERT INTO members(account, nickname, password_salt, password_hash, "
                       u"password_iterations, own_tenant_id, current_tenant_id, created_at) "
                       u"VALUES(?, ?, ?, ?, ?, ?, ?, ?)"_s);
    member.bind(account)
        .bind(nickname)
        .bind(h.salt)
        .bind(h.hash)
        .bind(h.iterations)
        .bind(tenantId)
        .bind(tenantId)
        .bind(now)
        .exec();
    const qint64 memberId = member.lastInsertId();
    Sql(ctx.db, u"UPDATE tenants SET owner_id = ? WHERE id = ?"_s)
        .bind(memberId)
        .bind(tenantId)
        .exec();
    tx.commit();
    return memberId;
}

// An empty header gives AUTH_REQUIRED. Any other scheme, or "Bearer " with nothing after it, gives
// AUTH_INVALID. The prefix match is case-sensitive. The remainder is digested the same way
// issueToken stored it.
Caller authenticate(const ServiceContext &ctx, const QByteArray &authorization) {
    static const QByteArray prefix = "Bearer ";
    if (authorization.isEmpty())
        throw Refusal(401, u"AUTH_REQUIRED"_s, u"请先登录"_s);
    if (!authorization.startsWith(prefix) || authorization.size() == prefix.size())
        throw Refusal(401, u"AUTH_INVALID"_s, u"登录状态无效，请重新登录"_s);

    return authenticateDigest(ctx,
                              tokenDigest(QString::fromLatin1(authorization.mid(prefix.size()))));
}

// Revocation is checked before expiry. An expires_at equal to now already counts as expired.
Caller authenticateDigest(const ServiceContext &ctx, const QByteArray &digest) {
    Sql q(ctx.db, u"SELECT member_id, expires_at, revoked FROM sessions WHERE token_digest = ?"_s);
    q.bind(digest).exec();
    if (!q.next())
        throw Refusal(401, u"AUTH_INVALID"_s, u"登录状态无效，请重新登录"_s);
    if (q.value(2).toBool())
        throw Refusal(401, u"AUTH_REVOKED"_s, u"登录已退出，请重新登录"_s);
    if (q.value(1).toLongLong() <= ctx.now().toMSecsSinceEpoch())
        throw Refusal(401, u"AUTH_EXPIRED"_s, u"登录已过期，请重新登录"_s);
    return Caller{q.value(0).toLongLong(), digest};
}

// Only login is registered with Access::Open. The other four take router.add's default access.
void addAccountRoutes(Router &router) {
    router.add(Method::Post, u"/api/auth/login"_s, login, Access::Open);
    router.add(Method::Post, u"/api/auth/logout"_s, logout);
    router.add(Method::Get, u"/api/me"_s, me);
    router.add(Method::Put, u"/api/me/profile"_s, updateProfile);
    router.add(Method::Put, u"/api/me/password"_s, changePassword);
}

} // namespace quillory::dev
