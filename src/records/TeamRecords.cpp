/*
 * Turns team JSON replies into TeamSpace, TeamMember, TeamJoinRequest, TeamInfo and TeamResponse
 * records, and writes the same records back out through JsonWriter. Reading goes from the outside
 * in. readRecord<TeamResponse> hands "member" and "team" to the strict nested reader, TeamInfo
 * pulls its space, member list and request list through readNested and readList, and those call
 * the per-record specialisations below. Members that are missing or of the wrong type fall back to
 * defaults rather than failing. Only a non-object value, or a present but unusable "member" or
 * "team", makes a record absent. The writers use the same keys the readers look for.
 */
#include "TeamRecords.h"

#include "Text.h"

namespace quillory {

using namespace Qt::StringLiterals;

// Takes the first user-perceived character of the nickname, so "Ann" gives "A" and a flag emoji
// stays whole; an empty nickname falls back to a fixed single character.
QString TeamJoinRequest::avatarChar() const {
    const QString first = text::firstGrapheme(nickname);
    return first.isEmpty() ? u"申"_s : first;
}

// Member-wise constructor; each by-value argument is moved into its field, so temporaries passed
// in are not copied a second time.
TeamInfo::TeamInfo(bool inExternalTeam_, std::optional<TeamSpace> currentSpace_,
                   QList<TeamMember> members_, QList<TeamJoinRequest> pendingRequests_,
                   qint64 pendingRequestCount_, std::optional<TeamJoinRequest> myPendingRequest_)
    : inExternalTeam(inExternalTeam_)
    , currentSpace(std::move(currentSpace_))
    , members(std::move(members_))
    , pendingRequests(std::move(pendingRequests_))
    , pendingRequestCount(pendingRequestCount_)
    , myPendingRequest(std::move(myPendingRequest_)) {}

template <>
std::optional<TeamSpace> readRecord<TeamSpace>(const QJsonValue &value, const ReadContext &) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    // Whatever decodeFlexibleString yields for each key is stored as is, so a space never fails
    // once the value is an object.
    return TeamSpace{decodeFlexibleString(o, "id"_L1), decodeFlexibleString(o, "name"_L1),
                     decodeFlexibleString(o, "teamCode"_L1)};
}

template <>
std::optional<TeamMember> readRecord<TeamMember>(const QJsonValue &value, const ReadContext &) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    TeamMember m;
    // The id is never left optional: whatever decodeFlexibleString gives is passed through
    // idOrNew.
    m.id = idOrNew(decodeFlexibleString(o, "id"_L1));
    // Only a decoded nickname replaces the default set in the header; an absent one keeps it.
    if (auto nickname = decodeFlexibleString(o, "nickname"_L1))
        m.nickname = std::move(*nickname);
    // Flags that are missing or cannot be decoded read as false.
    m.isOwner = decodeFlexibleBool(o, "isOwner"_L1).value_or(false);
    m.isMe = decodeFlexibleBool(o, "isMe"_L1).value_or(false);
    return m;
}

template <>
std::optional<TeamJoinRequest> readRecord<TeamJoinRequest>(const QJsonValue &value,
                                                           const ReadContext &) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    TeamJoinRequest r;
    r.id = idOrNew(decodeFlexibleString(o, "id"_L1));
    if (auto nickname = decodeFlexibleString(o, "nickname"_L1))
        r.nickname = std::move(*nickname);
    // Unlike the nickname, these two stay optional and have no default.
    r.tenantName = decodeFlexibleString(o, "tenantName"_L1);
    r.createdAt = decodeFlexibleString(o, "createdAt"_L1);
    return r;
}

template <>
std::optional<TeamInfo> readRecord<TeamInfo>(const QJsonValue &value, const ReadContext &ctx) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    TeamInfo t;
    t.inExternalTeam = decodeFlexibleBool(o, "inExternalTeam"_L1).value_or(false);
    t.currentSpace = readNested<TeamSpace>(o, "currentSpace"_L1, ctx);
    // A missing or malformed list, or one with even a single non-object element, becomes empty
    // rather than partial, and the team is still read.
    t.members = readList<TeamMember>(o, "members"_L1, ctx).value_or(QList<TeamMember>{});
    t.pendingRequests =
        readList<TeamJoinRequest>(o, "pendingRequests"_L1, ctx).value_or(QList<TeamJoinRequest>{});
    // Without a count from the server, the number of requests actually read is used: no
    // "pendingRequestCount" and three readable requests give 3, and no list either gives 0. When
    // the server sends both, the count may differ from the list size.
    t.pendingRequestCount =
        decodeFlexibleInt64(o, "pendingRequestCount"_L1).value_or(t.pendingRequests.size());
    t.myPendingRequest = readNested<TeamJoinRequest>(o, "myPendingRequest"_L1, ctx);
    return t;
}

template <>
std::optional<TeamResponse> readRecord<TeamResponse>(const QJsonValue &value,
                                                     const ReadContext &ctx) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    // Both members use the strict reader: absent or null leaves that side empty, while a present
    // non-object or unreadable object makes the whole response unreadable.
    auto member = readStrictNested<Member>(o, "member"_L1, ctx);
    auto team = readStrictNested<TeamInfo>(o, "team"_L1, ctx);
    // Each outer optional only says whether that member was usable; the inner optional moved into
    // the response may still be empty.
    if (!member || !team)
        return std::nullopt;
    return TeamResponse{std::move(*member), std::move(*team)};
}

void write(JsonWriter &w, const TeamSpace &s) {
    w.beginObject()
        .member(u"id", s.id)
        .member(u"name", s.name)
        .member(u"teamCode", s.teamCode)
        .endObject();
}

void write(JsonWriter &w, const TeamMember &m) {
    w.beginObject()
        .member(u"id", m.id)
        .member(u"nickname", m.nickname)
        .member(u"isOwner", m.isOwner)
        .member(u"isMe", m.isMe)
        .endObject();
}

void write(JsonWriter &w, const TeamJoinRequest &r) {
    w.beginObject()
        .member(u"id", r.id)
        .member(u"nickname", r.nickname)
        .member(u"tenantName", r.tenantName)
        .member(u"createdAt", r.createdAt)
        .endObject();
}

void write(JsonWriter &w, const TeamInfo &t) {
    // Optional records are written only when present, so an absent space or pending request leaves
    // out its key; the two lists are always written, even when empty.
    w.beginObject().member(u"inExternalTeam", t.inExternalTeam);
    if (t.currentSpace) {
        w.key(u"currentSpace");
        write(w, *t.currentSpace);
    }
    w.key(u"members").beginArray();
    for (const TeamMember &m : t.members)
        write(w, m);
    w.endArray().key(u"pendingRequests").beginArray();
    for (const TeamJoinRequest &r : t.pendingRequests)
        write(w, r);
    // The stored count is written, not the list size, so a count the server sent is kept on
    // output.
    w.endArray().member(u"pendingRequestCount", t.pendingRequestCount);
    if (t.myPendingRequest) {
        w.key(u"myPendingRequest");
        write(w, *t.myPendingRequest);
    }
    w.endObject();
}

void write(JsonWriter &w, const TeamResponse &r) {
    // A response with neither side writes an empty object.
    w.beginObject();
    if (r.member) {
        w.key(u"member");
        write(w, *r.member);
    }
    if (r.team) {
        w.key(u"team");
        write(w, *r.team);
    }
    w.endObject();
}

} // namespace quillory
