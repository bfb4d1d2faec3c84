#pragma once

#include "Flexible.h"
#include "JsonWriter.h"
#include "Reading.h"

namespace quillory {

// The signed-in account, or an account that belongs to a team.
struct Member {
    OptString id;
    OptString username;
    OptString appAccount;
    OptString nickname;
    OptString tenantId;
    OptString tenantName;
    OptString role;
    std::optional<bool> isOwner;
    std::optional<bool> wechatBound;
    std::optional<bool> passwordSet;
    OptString activeWatermarkNameId;
    OptString activeWatermarkName;

    QString displayAccount() const;
    QString displaySpaceName() const;
    QString avatarChar() const;

    bool operator==(const Member &) const = default;
};

// The member's space.
struct Tenant {
    OptString id;
    OptString name;
    OptString teamCode;

    bool operator==(const Tenant &) const = default;
};

struct LoginResponse {
    QString token; // "" when the service sent none
    OptString expiresAt;
    Member member;

    bool operator==(const LoginResponse &) const = default;
};

struct MeResponse {
    Member member;
    std::optional<Tenant> tenant;

    bool operator==(const MeResponse &) const = default;
};

struct PasswordChangeResponse {
    OptString token;
    OptString expiresAt;
    std::optional<Member> member;

    bool operator==(const PasswordChangeResponse &) const = default;
};

inline const QString kDefaultSpaceName = QStringLiteral("我的照片夹");

template <> std::optional<Member> readRecord<Member>(const QJsonValue &, const ReadContext &);
template <> std::optional<Tenant> readRecord<Tenant>(const QJsonValue &, const ReadContext &);
template <>
std::optional<LoginResponse> readRecord<LoginResponse>(const QJsonValue &, const ReadContext &);
template <>
std::optional<MeResponse> readRecord<MeResponse>(const QJsonValue &, const ReadContext &);
template <>
std::optional<PasswordChangeResponse> readRecord<PasswordChangeResponse>(const QJsonValue &,
                                                                         const ReadContext &);

void write(JsonWriter &w, const Member &m);
void write(JsonWriter &w, const Tenant &t);
void write(JsonWriter &w, const LoginResponse &r);
void write(JsonWriter &w, const MeResponse &r);
void write(JsonWriter &w, const PasswordChangeResponse &r);

} // namespace quillory
