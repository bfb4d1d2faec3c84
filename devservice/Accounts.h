#pragma once

#include "Context.h"
#include "Model.h"
#include "Router.h"

#include <QString>

namespace quillory::dev {

struct NewAccount {
    QString account;
    QString password;
    QString nickname;  // empty: the account text
    QString spaceName; // empty: "<nickname>的照片夹"
};

// Accounts are matched trimmed and upper-cased.
QString normalizedAccount(const QString &account);

// Creates the member with an own space and a team code. Refuses an invalid
// account, a password under 6 characters and an account that exists.
qint64 createAccount(ServiceContext &ctx, const NewAccount &request);
std::optional<qint64> findAccount(const ServiceContext &ctx, const QString &account);

// A fresh team code: six characters from upper-case letters and digits,
// leaving out 0/O, 1/I and L, unused by any other space.
QString newTeamCode(const ServiceContext &ctx);

// The member behind an "Authorization: Bearer …" header, or a 401 refusal
// whose code tells a missing, unknown, revoked or expired token apart.
Caller authenticate(const ServiceContext &ctx, const QByteArray &authorization);
// The same check for a token's stored digest.
Caller authenticateDigest(const ServiceContext &ctx, const QByteArray &digest);

// Sign-in, sign-out, the member query, profile and password.
void addAccountRoutes(Router &router);

} // namespace quillory::dev
