/*
 * Checks how response envelopes and account records are read from JSON and written back.
 * readEnvelope parses a raw body into ok, code, message and an optional typed payload, and
 * readRecord turns one JSON object into a Member, Tenant or response record. The tables pin the
 * lenient rules: which values count as true, which ids fall back to another key, which fields are
 * dropped as absent, and which inputs make a read fail at all. The Member helpers that pick a
 * display account, space name and avatar character are checked on padded, blank and emoji input.
 * Writing then reading a record must give it back unchanged.
 */
#include "JsonHelpers.h"
#include "records/AccountRecords.h"
#include "records/Envelope.h"

#include <QTest>

using namespace quillory;
using namespace Qt::StringLiterals;

class TestAccountRecords : public QObject {
    Q_OBJECT

private slots:
    void envelope_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("hasData");
        QTest::addColumn<QString>("code");    // "<absent>" when absent
        QTest::addColumn<QString>("message"); // "<absent>" when absent
        const QString absent = u"<absent>"_s;
        QTest::newRow("empty object") << QByteArray("{}") << false << false << absent << absent;
        // ok reads true for 1 and for JSON true, and false for 0, for the text "true" and when the
        // key is missing.
        QTest::newRow("ok 1") << QByteArray(R"({"ok":1})") << true << false << absent << absent;
        QTest::newRow("ok text") << QByteArray(R"({"ok":"true"})") << false << false << absent
                                 << absent;
        QTest::newRow("ok 0") << QByteArray(R"({"ok":0})") << false << false << absent << absent;
        // Data that is not an object, or is null, leaves data empty while the envelope itself
        // still reads; only the bodies in envelopeUnreadable make readEnvelope return nothing.
        QTest::newRow("data not an object")
            << QByteArray(R"({"ok":true,"data":"oops"})") << true << false << absent << absent;
        QTest::newRow("data null")
            << QByteArray(R"({"ok":true,"data":null})") << true << false << absent << absent;
        // A numeric code reads as its decimal text, so 401 becomes "401".
        QTest::newRow("numeric code")
            << QByteArray(R"({"code":401,"message":"m"})") << false << false << u"401"_s << u"m"_s;
        QTest::newRow("data object")
            << QByteArray(R"({"ok":true,"data":{}})") << true << true << absent << absent;
    }
    void envelope() {
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(bool, hasData);
        QFETCH(QString, code);
        QFETCH(QString, message);
        const auto env = readEnvelope<Tenant>(body);
        QVERIFY(env);
        QCOMPARE(env->ok, ok);
        QCOMPARE(env->data.has_value(), hasData);
        QCOMPARE(env->code.value_or(u"<absent>"_s), code);
        QCOMPARE(env->message.value_or(u"<absent>"_s), message);
    }

    void envelopeUnreadable_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("html") << QByteArray("<html>oops</html>");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("array") << QByteArray("[1,2]");
        QTest::newRow("truncated") << QByteArray(R"({"ok":true,"data":{)");
        QTest::newRow("string") << QByteArray(R"("ok")");
    }
    void envelopeUnreadable() {
        QFETCH(QByteArray, body);
        QVERIFY(!readEnvelope<Tenant>(body));
        // EmptyData accepts any data value, so its rejecting these bodies shows the failure comes
        // from the envelope itself.
        QVERIFY(!readEnvelope<EmptyData>(body));
    }

    void emptyDataAcceptsAnything() {
        // For EmptyData every data value, null included, counts as present, unlike Tenant, where
        // null leaves data empty.
        for (const char *data : {"null", "1", "\"x\"", "[]", "{}"}) {
            const auto env =
                readEnvelope<EmptyData>(QByteArray(R"({"ok":true,"data":)") + data + "}");
            QVERIFY(env);
            QVERIFY2(env->data, data);
        }
    }

    void memberIds_data() {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<QString>("id");
        QTest::newRow("numeric _id") << QByteArray(R"({"_id":7,"nickname":"A"})") << u"7"_s;
        // "id" is read first, and "_id" only when id is null or a boolean; an empty string id is
        // kept, and a numeric id becomes text.
        QTest::newRow("null id falls back") << QByteArray(R"({"id":null,"_id":"x"})") << u"x"_s;
        QTest::newRow("empty id wins") << QByteArray(R"({"id":"","_id":"x"})") << QString();
        QTest::newRow("bool id falls back") << QByteArray(R"({"id":true,"_id":3})") << u"3"_s;
    }
    void memberIds() {
        QFETCH(QByteArray, object);
        QFETCH(QString, id);
        const auto m = readRecord<Member>(json(object.constData()));
        QVERIFY(m && m->id);
        QCOMPARE(*m->id, id);
    }

    void memberFlags_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("expected"); // -1 absent
        QTest::newRow("0") << QByteArray("0") << 0;
        QTest::newRow("text 1") << QByteArray(R"("1")") << -1;
        // Flags take JSON booleans and numbers, with 2 reading as true like any other non-zero
        // number; a number written as text stays absent.
        QTest::newRow("2") << QByteArray("2") << 1;
        QTest::newRow("true") << QByteArray("true") << 1;
    }
    void memberFlags() {
        QFETCH(QByteArray, value);
        QFETCH(int, expected);
        const auto m = readRecord<Member>(json(("{\"isOwner\":" + value + "}").constData()));
        QVERIFY(m);
        QCOMPARE(m->isOwner ? int(*m->isOwner) : -1, expected);
    }

    void recordsFailOnlyForNonObjects() {
        for (const char *v : {"null", "[]", "\"m\"", "3"}) {
            QVERIFY(!readRecord<Member>(json(v)));
            QVERIFY(!readRecord<LoginResponse>(json(v)));
            QVERIFY(!readRecord<MeResponse>(json(v)));
            QVERIFY(!readRecord<PasswordChangeResponse>(json(v)));
            QVERIFY(!readRecord<Tenant>(json(v)));
        }
        // Fields of the wrong type are dropped one by one, so the object still reads as a Member
        // with every field absent.
        const auto m = readRecord<Member>(json(R"({"username":[],"isOwner":{},"role":null})"));
        QVERIFY(m);
        QCOMPARE(*m, Member{});
    }

    void loginFixture() {
        const auto env = readEnvelope<LoginResponse>(fixture(u"login_ok.json"_s));
        QVERIFY(env && env->ok && env->data);
        const LoginResponse &r = *env->data;
        QCOMPARE(r.token, u"tok-123"_s);
        QCOMPARE(r.expiresAt, std::optional(u"2026-12-31T00:00:00Z"_s));
        QCOMPARE(r.member.id, std::optional(u"7"_s));
        QCOMPARE(r.member.tenantId, std::optional(u"99"_s));
        QCOMPARE(r.member.isOwner, std::optional(true));
        QCOMPARE(r.member.wechatBound, std::optional(false));
        // passwordSet is missing from the fixture and stays absent rather than defaulting to
        // false.
        QCOMPARE(r.member.passwordSet, std::optional<bool>());
        QCOMPARE(r.member.displayAccount(), u"ALICE01"_s);
        QCOMPARE(r.member.displaySpaceName(), u"爱丽丝的空间"_s);
        QCOMPARE(r.member.avatarChar(), u"爱"_s);
        QCOMPARE(env->message, std::optional(u"登录成功"_s));
    }

    void loginDefaults() {
        // A member of the wrong type becomes a default Member in LoginResponse and MeResponse, but
        // stays absent in PasswordChangeResponse.
        const auto r = readRecord<LoginResponse>(json(R"({"member":"x"})"));
        QVERIFY(r);
        QCOMPARE(r->token, QString());
        QCOMPARE(r->member, Member{});
        const auto p = readRecord<PasswordChangeResponse>(json(R"({"member":[]})"));
        QVERIFY(p);
        QVERIFY(!p->token);
        QVERIFY(!p->member);
        const auto me = readRecord<MeResponse>(json(R"({"tenant":"t","member":null})"));
        QVERIFY(me && !me->tenant);
        QCOMPARE(me->member, Member{});
    }

    void displayAccount_data() {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<QString>("expected");
        QTest::newRow("padded account") << QByteArray(R"({"appAccount":"  AB1 "})") << u"AB1"_s;
        // appAccount is trimmed and used when not blank; otherwise the username is returned
        // untrimmed.
        QTest::newRow("blank account uses username as is")
            << QByteArray(R"({"appAccount":" \n","username":" bob "})") << u" bob "_s;
        QTest::newRow("both absent") << QByteArray("{}") << QString();
    }
    void displayAccount() {
        QFETCH(QByteArray, object);
        QFETCH(QString, expected);
        QCOMPARE(readRecord<Member>(json(object.constData()))->displayAccount(), expected);
    }

    void spaceAndAvatar_data() {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<QString>("space");
        QTest::addColumn<QString>("avatar");
        // Missing, empty and line-break-only tenant names all fall back to the same default space
        // name and avatar.
        QTest::newRow("absent tenant") << QByteArray("{}") << u"我的照片夹"_s << u"我"_s;
        QTest::newRow("empty tenant")
            << QByteArray(R"({"tenantName":""})") << u"我的照片夹"_s << u"我"_s;
        QTest::newRow("line break tenant")
            << QByteArray(R"({"tenantName":"\n"})") << u"我的照片夹"_s << u"我"_s;
        QTest::newRow("blank nickname")
            << QByteArray(R"({"nickname":"  ","tenantName":"家"})") << u"家"_s << u"禾"_s;
        QTest::newRow("padded nickname")
            << QByteArray(R"({"nickname":" 小明"})") << u"我的照片夹"_s << u"小"_s;
        // A run of emoji joined by zero-width joiners comes back whole as the avatar, not cut
        // after its first code unit.
        QTest::newRow("emoji nickname")
            << QByteArray(
                   R"({"nickname":"\ud83d\udc68\u200d\ud83d\udc69\u200d\ud83d\udc67 family"})")
            << u"我的照片夹"_s << u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s;
        // The tenant name is trimmed, and without a nickname its first character becomes the
        // avatar.
        QTest::newRow("tenant used without nickname")
            << QByteArray(R"({"tenantName":" 山水 "})") << u"山水"_s << u"山"_s;
    }
    void spaceAndAvatar() {
        QFETCH(QByteArray, object);
        QFETCH(QString, space);
        QFETCH(QString, avatar);
        const auto m = readRecord<Member>(json(object.constData()));
        QCOMPARE(m->displaySpaceName(), space);
        QCOMPARE(m->avatarChar(), avatar);
    }

    void writing() {
        Member m;
        m.id = u"1"_s;
        m.nickname = u"名"_s;
        m.isOwner = false;
        // Unset optionals are left out, and the nickname is written as raw UTF-8 rather than
        // escaped.
        QCOMPARE(toJson(m),
                 QByteArray("{\"id\":\"1\",\"nickname\":\"\xE5\x90\x8D\",\"isOwner\":false}"));
        const auto read = readEnvelope<LoginResponse>(fixture(u"login_ok.json"_s))->data;
        // Writing then reading gives the same record; "_id" comes back as "id".
        const QByteArray written = toJson(*read);
        QVERIFY(written.startsWith(R"({"token":"tok-123","expiresAt":)"));
        QVERIFY(written.contains(R"("member":{"id":"7",)"));
        QCOMPARE(readRecord<LoginResponse>(QJsonDocument::fromJson(written).object()), read);
        // The Tenant has its middle field unset, so the round trip also checks that an absent
        // optional stays absent.
        const MeResponse me{m, Tenant{u"t"_s, std::nullopt, u"CODE12"_s}};
        QCOMPARE(readRecord<MeResponse>(QJsonDocument::fromJson(toJson(me)).object()), me);
    }
};

QTEST_GUILESS_MAIN(TestAccountRecords)
#include "tst_account_records.moc"
