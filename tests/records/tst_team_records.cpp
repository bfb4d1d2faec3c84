/*
 * Tests read team replies with readRecord and readEnvelope, without passing a ReadContext, and
 * check how TeamInfo and its parts are normalized. An empty object reads as TeamInfo::empty().
 * Members and join requests get fallback names. pendingRequestCount comes from an explicit member
 * when given and otherwise from the size of the request list. A bad list element empties that list
 * without failing the team, whereas a wrong-typed member of TeamResponse fails the read. The final
 * test writes a full TeamResponse and reads it back to an equal value.
 */
#include "JsonHelpers.h"
#include "records/Envelope.h"
#include "records/TeamRecords.h"

#include <QTest>

using namespace quillory;
using namespace Qt::StringLiterals;

class TestTeamRecords : public QObject {
    Q_OBJECT

private slots:
    void emptyTeam() {
        // An object with no members reads exactly as the empty constant: no external team, no
        // current space, no members or requests, and a count of zero.
        QCOMPARE(readRecord<TeamInfo>(json("{}")), TeamInfo::empty());
        const TeamInfo e = TeamInfo::empty();
        QVERIFY(!e.inExternalTeam && !e.currentSpace && e.members.isEmpty() && !e.myPendingRequest);
        QCOMPARE(e.pendingRequestCount, 0);
    }

    void pendingCount_data() {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<int>("requests");
        // The count is the list size unless pendingRequestCount is given, even as a string, in
        // which case it wins over the actual list length.
        QTest::newRow("counted from list")
            << QByteArray(R"({"pendingRequests":[{"id":"a"},{"id":"b"}]})") << qint64(2) << 2;
        QTest::newRow("explicit wins")
            << QByteArray(R"({"pendingRequests":[{"id":"a"}],"pendingRequestCount":"5"})")
            << qint64(5) << 1;
        // A non-object element drops the whole list, so the derived count is zero, not two.
        QTest::newRow("bad list counts zero")
            << QByteArray(R"({"pendingRequests":[{"id":"a"},"b"]})") << qint64(0) << 0;
    }
    void pendingCount() {
        QFETCH(QByteArray, object);
        QFETCH(qint64, count);
        QFETCH(int, requests);
        const auto t = readRecord<TeamInfo>(json(object.constData()));
        QCOMPARE(t->pendingRequestCount, count);
        QCOMPARE(t->pendingRequests.size(), requests);
    }

    void membersAndRequests() {
        // Loose inputs: 1 counts as true for inExternalTeam and isMe, and a numeric space id is
        // read as text, but the string "true" for isMe reads as false.
        const auto t = readRecord<TeamInfo>(json(R"({
            "inExternalTeam": 1,
            "currentSpace": {"id": 3, "name": "山", "teamCode": "K7M2QX"},
            "members": [{"id": "m1", "isOwner": true, "isMe": 1}, {"id": "m2", "isMe": "true"}],
            "pendingRequests": [{"id": "r1"}],
            "myPendingRequest": {"id": "r9", "nickname": " 空格", "tenantName": "家"}})"));
        QVERIFY(t->inExternalTeam);
        QCOMPARE(t->currentSpace, std::optional(TeamSpace{u"3"_s, u"山"_s, u"K7M2QX"_s}));
        // A member without a name gets a fixed fallback name, and a request without a nickname
        // gets a different fixed one.
        QCOMPARE(t->members[0], (TeamMember{u"m1"_s, u"成员"_s, true, true}));
        QCOMPARE(t->members[1].isMe, false);
        QCOMPARE(t->pendingRequests[0].nickname, u"申请人"_s);
        QCOMPARE(t->pendingRequests[0].avatarChar(), u"申"_s);
        // The nickname is not trimmed, so a leading space becomes the avatar itself.
        QCOMPARE(t->myPendingRequest->avatarChar(), u" "_s);
        QCOMPARE(t->myPendingRequest->tenantName, std::optional(u"家"_s));

        const auto badMembers =
            readRecord<TeamInfo>(json(R"({"members":["x"],"pendingRequestCount":1})"));
        QVERIFY(badMembers->members.isEmpty());
        QCOMPARE(badMembers->pendingRequestCount, 1);
    }

    void requestAvatar_data() {
        QTest::addColumn<QString>("nickname");
        QTest::addColumn<QString>("avatar");
        QTest::newRow("plain") << u"小红"_s << u"小"_s;
        QTest::newRow("empty") << QString() << u"申"_s;
        QTest::newRow("leading space kept") << u" 红"_s << u" "_s;
        // avatarChar takes the first grapheme, so a two-code-point flag stays whole, and an empty
        // nickname uses a fixed fallback character.
        QTest::newRow("flag") << u"\U0001F1E8\U0001F1F3人"_s << u"\U0001F1E8\U0001F1F3"_s;
    }
    void requestAvatar() {
        QFETCH(QString, nickname);
        QFETCH(QString, avatar);
        TeamJoinRequest r;
        r.nickname = nickname;
        QCOMPARE(r.avatarChar(), avatar);
    }

    void teamResponse() {
        // A missing team is allowed, but team as an array or member as a string fails the whole
        // read.
        const auto ok = readRecord<TeamResponse>(json(R"({"member":{"id":"me"}})"));
        QVERIFY(ok && ok->member && !ok->team);
        QVERIFY(!readRecord<TeamResponse>(json(R"({"team":[]})")));
        QVERIFY(!readRecord<TeamResponse>(json(R"({"member":"me"})")));
        // Through readEnvelope the same failure still yields an envelope, but its data is empty.
        const auto env =
            readEnvelope<TeamResponse>(QByteArray(R"({"ok":true,"data":{"team":[]}})"));
        QVERIFY(env && !env->data);
    }

    void writingRoundTrips() {
        // The nullopt fields here must also come back as nullopt after writing and reading.
        const TeamInfo t(true, TeamSpace{u"1"_s, u"n"_s, std::nullopt},
                         {TeamMember{u"m"_s, u"甲"_s, true, false}},
                         {TeamJoinRequest{u"r"_s, u"乙"_s, u"家"_s, u"2026-01-01"_s}}, 7,
                         TeamJoinRequest{u"q"_s, u"丙"_s, std::nullopt, std::nullopt});
        const TeamResponse r{Member{}, t};
        const QByteArray out = toJson(r);
        // Members are written in declaration order, and an empty Member is written as {}.
        QVERIFY(out.startsWith(R"({"member":{},"team":{"inExternalTeam":true,"currentSpace":)"));
        QCOMPARE(readRecord<TeamResponse>(QJsonDocument::fromJson(out).object()), r);
    }
};

QTEST_GUILESS_MAIN(TestTeamRecords)
#include "tst_team_records.moc"
