/*
 * Declares the account records a reply can carry: a Member, the Tenant it belongs to, and the
 * login, me and password-change replies that wrap them. Service fields are optionals, so an absent
 * value stays apart from an empty or false one, and each record compares by value with a defaulted
 * ==. Member and Tenant are Q_GADGET values that the screens read through CONSTANT properties. The
 * readRecord specialisations and write overloads at the end let the generic envelope reader and
 * toJson handle each record.
 */
#pragma once

#include "Flexible.h"
#include "JsonWriter.h"
#include "Reading.h"

namespace quillory {

// The signed-in account, or an account that belongs to a team.
struct Member {
    // Q_GADGET lets QML read these properties from a Member held by value; CONSTANT means no
    // change signal, so screens see new values only through a new Member.
    Q_GADGET
    Q_PROPERTY(QString id READ qmlId CONSTANT)
    Q_PROPERTY(QString displayAccount READ displayAccount CONSTANT)
    Q_PROPERTY(QString displaySpaceName READ displaySpaceName CONSTANT)
    Q_PROPERTY(QString avatarChar READ avatarChar CONSTANT)
    Q_PROPERTY(QVariant passwordSet READ qmlPasswordSet CONSTANT)
    Q_PROPERTY(QVariant wechatBound READ qmlWechatBound CONSTANT)
    Q_PROPERTY(QVariant isOwner READ qmlIsOwner CONSTANT)

public:
    OptString id;
    OptString username;
    OptString appAccount;
    OptString nickname;
    OptString tenantId;
    OptString tenantName;
    OptString role;
    // Three-state flags: absent means the service did not say, which is kept apart from false.
    std::optional<bool> isOwner;
    std::optional<bool> wechatBound;
    std::optional<bool> passwordSet;
    OptString activeWatermarkNameId;
    OptString activeWatermarkName;

    QString displayAccount() const;
    QString displaySpaceName() const;
    QString avatarChar() const;

    // Read by the screens; absent optionals are undefined there.
    QString qmlId() const { return id.value_or(QString()); }
    QVariant qmlPasswordSet() const { return optionalVariant(passwordSet); }
    QVariant qmlWechatBound() const { return optionalVariant(wechatBound); }
    QVariant qmlIsOwner() const { return optionalVariant(isOwner); }

    // Defaulted equality compares every field, so an absent field and an empty one make two
    // Members unequal.
    bool operator==(const Member &) const = default;
};

// The member's space.
struct Tenant {
    Q_GADGET
    Q_PROPERTY(QString id READ qmlId CONSTANT)
    Q_PROPERTY(QString name READ qmlName CONSTANT)

public:
    OptString id;
    OptString name;
    // Kept in the record but not exposed as a QML property.
    OptString teamCode;

    QString qmlId() const { return id.value_or(QString()); }
    QString qmlName() const { return name.value_or(QString()); }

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

// Every field is optional, so a reply that only confirms the change can still be held.
struct PasswordChangeResponse {
    OptString token;
    OptString expiresAt;
    std::optional<Member> member;

    bool operator==(const PasswordChangeResponse &) const = default;
};

extern const QString kDefaultSpaceName;

// Explicit specialisations must be declared before any use, or a call would instantiate the
// primary readRecord template instead.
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
