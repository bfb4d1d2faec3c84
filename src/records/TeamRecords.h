/*
 * Declares the records that team replies decode into, together with the readRecord specialisations
 * and write overloads that TeamRecords.cpp defines for them. TeamResponse holds an optional Member
 * and an optional TeamInfo. TeamInfo in turn holds an optional current space, the member and
 * request lists, a request count and an optional myPendingRequest. Every record compares
 * member-wise through defaulted equality.
 */
#pragma once

#include "AccountRecords.h"

#include <QList>

namespace quillory {

// A space as team replies show it.
struct TeamSpace {
    OptString id;
    OptString name;
    OptString teamCode;

    bool operator==(const TeamSpace &) const = default;
};

struct TeamMember {
    QString id;
    // This default stays whenever a reply gives no usable nickname.
    QString nickname = QStringLiteral("成员");
    bool isOwner = false;
    bool isMe = false;

    bool operator==(const TeamMember &) const = default;
};

// An application to join a team.
struct TeamJoinRequest {
    QString id;
    // The same holds for a request's nickname; avatarChar also has its own fallback if the
    // nickname is empty.
    QString nickname = QStringLiteral("申请人");
    OptString tenantName;
    OptString createdAt;

    QString avatarChar() const;

    bool operator==(const TeamJoinRequest &) const = default;
};

struct TeamInfo {
    // Only these two fields are exposed as constant meta-object properties; the optional and list
    // members are reached through the C++ fields.
    Q_GADGET
    Q_PROPERTY(bool inExternalTeam MEMBER inExternalTeam CONSTANT)
    Q_PROPERTY(qint64 pendingRequestCount MEMBER pendingRequestCount CONSTANT)

public:
    bool inExternalTeam = false;
    std::optional<TeamSpace> currentSpace;
    QList<TeamMember> members;
    QList<TeamJoinRequest> pendingRequests;
    // Can differ from pendingRequests.size(): the reader takes the server's count when one is
    // given and the list size otherwise.
    qint64 pendingRequestCount = 0;
    std::optional<TeamJoinRequest> myPendingRequest;

    TeamInfo() = default;
    TeamInfo(bool inExternalTeam, std::optional<TeamSpace> currentSpace, QList<TeamMember> members,
             QList<TeamJoinRequest> pendingRequests, qint64 pendingRequestCount,
             std::optional<TeamJoinRequest> myPendingRequest);

    // Same as a default-constructed TeamInfo: no space, empty lists, count 0.
    static TeamInfo empty() { return {}; }

    bool operator==(const TeamInfo &) const = default;
};

struct TeamResponse {
    // Each side is empty when its reply member was absent or null.
    std::optional<Member> member;
    std::optional<TeamInfo> team;

    bool operator==(const TeamResponse &) const = default;
};

template <> std::optional<TeamSpace> readRecord<TeamSpace>(const QJsonValue &, const ReadContext &);
template <>
std::optional<TeamMember> readRecord<TeamMember>(const QJsonValue &, const ReadContext &);
template <>
std::optional<TeamJoinRequest> readRecord<TeamJoinRequest>(const QJsonValue &, const ReadContext &);
template <> std::optional<TeamInfo> readRecord<TeamInfo>(const QJsonValue &, const ReadContext &);
template <>
std::optional<TeamResponse> readRecord<TeamResponse>(const QJsonValue &, const ReadContext &);

void write(JsonWriter &w, const TeamSpace &s);
void write(JsonWriter &w, const TeamMember &m);
void write(JsonWriter &w, const TeamJoinRequest &r);
void write(JsonWriter &w, const TeamInfo &t);
void write(JsonWriter &w, const TeamResponse &r);

} // namespace quillory
