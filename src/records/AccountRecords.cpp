/*
 * Derives a member's display strings and maps the account records between JSON and structs. Each
 * readRecord specialisation rejects a non-object value and reads its fields through the flexible
 * decoders, leaving absent ones empty; nested members and tenants go through readNested. The write
 * overloads emit the same keys, nesting Member and Tenant through their own write.
 */
#include "AccountRecords.h"

#include "Text.h"

namespace quillory {

using namespace Qt::StringLiterals;

// Used whenever the tenant name is missing or blank.
const QString kDefaultSpaceName = u"我的照片夹"_s;

// A trimmed appAccount wins; when it is missing or blank, username is returned as stored,
// untrimmed, or an empty string when absent.
QString Member::displayAccount() const {
    const QString account = text::trimmed(appAccount.value_or(QString()));
    if (!account.isEmpty())
        return account;
    return username.value_or(QString());
}

QString Member::displaySpaceName() const {
    const QString name = text::trimmed(tenantName.value_or(QString()));
    return name.isEmpty() ? kDefaultSpaceName : name;
}

QString Member::avatarChar() const {
    // A present nickname is taken even when blank, with no fallback to the space name; when no
    // first grapheme comes out of the trimmed text, the fixed fallback character is returned.
    const QString source = nickname ? *nickname : displaySpaceName();
    const QString first = text::firstGrapheme(text::trimmed(source));
    return first.isEmpty() ? u"禾"_s : first;
}

template <> std::optional<Member> readRecord<Member>(const QJsonValue &value, const ReadContext &) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    Member m;
    // id is tried first and _id only when id decodes to nothing.
    m.id = decodeFlexibleString(o, "id"_L1);
    if (!m.id)
        m.id = decodeFlexibleString(o, "_id"_L1);
    m.username = decodeFlexibleString(o, "username"_L1);
    m.appAccount = decodeFlexibleString(o, "appAccount"_L1);
    m.nickname = decodeFlexibleString(o, "nickname"_L1);
    m.tenantId = decodeFlexibleString(o, "tenantId"_L1);
    m.tenantName = decodeFlexibleString(o, "tenantName"_L1);
    m.role = decodeFlexibleString(o, "role"_L1);
    m.isOwner = decodeFlexibleBool(o, "isOwner"_L1);
    m.wechatBound = decodeFlexibleBool(o, "wechatBound"_L1);
    m.passwordSet = decodeFlexibleBool(o, "passwordSet"_L1);
    m.activeWatermarkNameId = decodeFlexibleString(o, "activeWatermarkNameId"_L1);
    m.activeWatermarkName = decodeFlexibleString(o, "activeWatermarkName"_L1);
    return m;
}

template <> std::optional<Tenant> readRecord<Tenant>(const QJsonValue &value, const ReadContext &) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    return Tenant{decodeFlexibleString(o, "id"_L1), decodeFlexibleString(o, "name"_L1),
                  decodeFlexibleString(o, "teamCode"_L1)};
}

template <>
std::optional<LoginResponse> readRecord<LoginResponse>(const QJsonValue &value,
                                                       const ReadContext &ctx) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    LoginResponse r;
    r.token = decodeFlexibleString(o, "token"_L1).value_or(QString());
    r.expiresAt = decodeFlexibleString(o, "expiresAt"_L1);
    // A missing or unreadable member becomes a default Member rather than failing the whole
    // response, and a missing token becomes an empty string.
    r.member = readNested<Member>(o, "member"_L1, ctx).value_or(Member{});
    return r;
}

template <>
std::optional<MeResponse> readRecord<MeResponse>(const QJsonValue &value, const ReadContext &ctx) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    // Member falls back to a default as in LoginResponse, while tenant stays optional.
    return MeResponse{readNested<Member>(o, "member"_L1, ctx).value_or(Member{}),
                      readNested<Tenant>(o, "tenant"_L1, ctx)};
}

template <>
std::optional<PasswordChangeResponse> readRecord<PasswordChangeResponse>(const QJsonValue &value,
                                                                         const ReadContext &ctx) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    // All three parts stay optional here, so a response with neither token nor member still reads.
    return PasswordChangeResponse{decodeFlexibleString(o, "token"_L1),
                                  decodeFlexibleString(o, "expiresAt"_L1),
                                  readNested<Member>(o, "member"_L1, ctx)};
}

void write(JsonWriter &w, const Member &m) {
    // Every field goes through member(); how an absent optional is written is up to JsonWriter.
    w.beginObject()
        .member(u"id", m.id)
        .member(u"username", m.username)
        .member(u"appAccount", m.appAccount)
        .member(u"nickname", m.nickname)
        .member(u"tenantId", m.tenantId)
        .member(u"tenantName", m.tenantName)
        .member(u"role", m.role)
        .member(u"isOwner", m.isOwner)
        .member(u"wechatBound", m.wechatBound)
        .member(u"passwordSet", m.passwordSet)
        .member(u"activeWatermarkNameId", m.activeWatermarkNameId)
        .member(u"activeWatermarkName", m.activeWatermarkName)
        .endObject();
}

void write(JsonWriter &w, const Tenant &t) {
    w.beginObject()
        .member(u"id", t.id)
        .member(u"name", t.name)
        .member(u"teamCode", t.teamCode)
        .endObject();
}

void write(JsonWriter &w, const LoginResponse &r) {
    // key() opens the member slot and the nested write fills it before the object closes.
    w.beginObject().member(u"token", r.token).member(u"expiresAt", r.expiresAt).key(u"member");
    write(w, r.member);
    w.endObject();
}

void write(JsonWriter &w, const MeResponse &r) {
    w.beginObject().key(u"member");
    write(w, r.member);
    // The tenant key is written only when a tenant is present.
    if (r.tenant) {
        w.key(u"tenant");
        write(w, *r.tenant);
    }
    w.endObject();
}

void write(JsonWriter &w, const PasswordChangeResponse &r) {
    w.beginObject().member(u"token", r.token).member(u"expiresAt", r.expiresAt);
    // As with the tenant, the member key appears only when a member is present.
    if (r.member) {
        w.key(u"member");
        write(w, *r.member);
    }
    w.endObject();
}

} // namespace quillory
