/*
 * Checks every APIClient endpoint against a ScriptedServer: the method, percent-encoded target,
 * bearer header and JSON body each call sends. It also checks path-segment encoding, the refusal
 * of dot-segment ids, the pass-through of service failures and the reading of payloads. Each entry
 * in the endpoint table pairs the expected request with a lambda that makes the call, and discard
 * reduces a typed Outcome to Outcome<void> so all entries share one type. The data slot names one
 * row per table entry by its index, and the test slot rebuilds the table and picks that entry.
 */
#include "ClientTestSupport.h"
#include "service/PathEncoding.h"

#include <QJsonDocument>

#include <functional>

using namespace quillory;
using namespace Qt::StringLiterals;
using Reply = ScriptedServer::Reply;

namespace {

struct Endpoint {
    const char *name;
    QByteArray method;
    QByteArray target;
    QByteArray body; // null: no body and no Content-Type
    std::function<Outcome<void>(APIClient &)> call;
    // Only login sets this to false, and its call takes no token argument.
    bool sendsToken = true;
};

// The task's error is copied across, and result.value is set only when the call succeeded, so both
// success and failure survive the loss of the typed value.
template <class T> Outcome<void> discard(QCoro::Task<T> task) {
    auto out = waitForOutcome(std::move(task));
    Outcome<void> result;
    result.error = out.error;
    if (out.ok())
        result.value.emplace();
    return result;
}

// Every authenticated call passes this token, so requestShape expects the header "Bearer tok".
const QString T = u"tok"_s;

QList<Endpoint> endpoints() {
    // These values lie off the normalised grid, and the expected body shows each one normalised
    // before sending: 55.4 as 55, 0.237 as 0.24, -24.6 as -25, the colour upper-cased and the 50
    // ideographs cut to 40.
    WatermarkSettings style;
    style.density = 55.4;
    style.opacity = 0.237;
    style.angle = -24.6;
    style.color = u"#0e9455"_s;
    style.contentMode = WatermarkContentMode::Custom;
    style.contentText = QString(50, u'字');
    // The expected contentText, spliced as UTF-8 into the raw expected body below.
    const QByteArray forty = QString(40, u'字').toUtf8();

    // Ids in the path are percent-encoded as one segment: a slash becomes %2F, so "../../api/me"
    // cannot climb to another resource, and spaces, ? and # are escaped too. logout and
    // deletePhoto already return Outcome<void>, so they skip discard.
    return {
        {"login", "POST", "/api/auth/login", R"({"username":"U","password":"p"})",
         [](APIClient &c) { return discard(c.login(u"U"_s, u"p"_s)); }, false},
        {"fetchMe", "GET", "/api/me", QByteArray(),
         [](APIClient &c) { return discard(c.fetchMe(T)); }},
        {"logout", "POST", "/api/auth/logout", "{}",
         [](APIClient &c) { return waitForOutcome(c.logout(T)); }},
        {"updateProfile", "PUT", "/api/me/profile", R"({"tenantName":"新家"})",
         [](APIClient &c) { return discard(c.updateProfile(T, u"新家"_s)); }},
        {"changePassword", "PUT", "/api/me/password",
         R"({"currentPassword":"old","newPassword":"new"})",
         [](APIClient &c) { return discard(c.changePassword(T, u"old"_s, u"new"_s)); }},
        {"fetchPhotos", "GET", "/api/photos", QByteArray(),
         [](APIClient &c) { return discard(c.fetchPhotos(T)); }},
        {"updatePhoto", "PUT", "/api/admin/photos/a%20b%E7%85%A7",
         R"({"title":"","star":"","shop":"","album":"","purchaseDate":"","note":""})",
         [](APIClient &c) {
             // Empty details still go out as six empty strings, and the id with a space and an
             // ideograph is encoded as UTF-8 percent codes.
             return discard(c.updatePhoto(T, u"a b照"_s, {}, {}, {}, {}, {}, {}));
         }},
        {"updatePhoto with details", "PUT", "/api/admin/photos/p1",
         R"({"title":"t","star":"5","shop":"s","album":"a","purchaseDate":"2026-01-02","note":"n\nx"})",
         [](APIClient &c) {
             // The arguments run title, album, purchase date, note, star, shop, which is not the
             // JSON order; bodies are compared as parsed JSON, so member order does not matter.
             return discard(c.updatePhoto(T, u"p1"_s, u"t"_s, u"a"_s, u"2026-01-02"_s, u"n\nx"_s,
                                          u"5"_s, u"s"_s));
         }},
        {"deletePhoto", "DELETE", "/api/admin/photos/..%2F..%2Fapi%2Fme", QByteArray(),
         [](APIClient &c) { return waitForOutcome(c.deletePhoto(T, u"../../api/me"_s)); }},
        {"fetchStorage", "GET", "/api/storage", QByteArray(),
         [](APIClient &c) { return discard(c.fetchStorage(T)); }},
        {"fetchWatermarkNames", "GET", "/api/watermark-names", QByteArray(),
         [](APIClient &c) { return discard(c.fetchWatermarkNames(T)); }},
        {"addWatermarkName", "POST", "/api/watermark-names", R"({"name":"青檀"})",
         [](APIClient &c) { return discard(c.addWatermarkName(T, u"青檀"_s)); }},
        {"updateWatermarkName default only", "PUT", "/api/watermark-names/w%3F1",
         R"({"isDefault":true})",
         [](APIClient &c) {
             // Only the members that are given are sent: std::nullopt for the name leaves it out,
             // so the body holds isDefault alone.
             return discard(c.updateWatermarkName(T, u"w?1"_s, std::nullopt, true));
         }},
        {"updateWatermarkName neither", "PUT", "/api/watermark-names/w1", "{}",
         [](APIClient &c) {
             // With neither member given, the body is still sent, as an empty object.
             return discard(c.updateWatermarkName(T, u"w1"_s, std::nullopt, std::nullopt));
         }},
        {"updateWatermarkName both", "PUT", "/api/watermark-names/w1",
         R"({"name":"","isDefault":false})",
         [](APIClient &c) { return discard(c.updateWatermarkName(T, u"w1"_s, QString(), false)); }},
        {"deleteWatermarkName", "DELETE", "/api/watermark-names/w%231", QByteArray(),
         [](APIClient &c) { return discard(c.deleteWatermarkName(T, u"w#1"_s)); }},
        {"selectWatermarkName", "PUT", "/api/me/watermark-name", R"({"id":"w/1"})",
         [](APIClient &c) { return discard(c.selectWatermarkName(T, u"w/1"_s)); }},
        {"fetchWatermarkSettings", "GET", "/api/watermark-settings", QByteArray(),
         [](APIClient &c) { return discard(c.fetchWatermarkSettings(T)); }},
        {"saveWatermarkSettings", "PUT", "/api/watermark-settings",
         QByteArray(R"({"settings":{"density":55,"titleSize":22,"opacity":0.24,"angle":-25,)"
                    R"("color":"#0E9455","contentMode":"custom","contentText":")" +
                    forty + R"("}})"),
         [style](APIClient &c) { return discard(c.saveWatermarkSettings(T, style)); }},
        {"fetchTeam", "GET", "/api/team", QByteArray(),
         [](APIClient &c) { return discard(c.fetchTeam(T)); }},
        {"joinTeam", "POST", "/api/team/join", R"({"teamCode":"K7M2QX"})",
         [](APIClient &c) { return discard(c.joinTeam(T, u"K7M2QX"_s)); }},
        {"leaveTeam", "POST", "/api/team/leave", R"({"tenantId":"t9"})",
         [](APIClient &c) { return discard(c.leaveTeam(T, u"t9"_s)); }},
        {"removeTeamMember", "DELETE", "/api/team/members/m%201", QByteArray(),
         [](APIClient &c) { return discard(c.removeTeamMember(T, u"m 1"_s)); }},
        {"approveTeamRequest", "POST", "/api/team/requests/r%201/approve", "{}",
         [](APIClient &c) { return discard(c.approveTeamRequest(T, u"r 1"_s)); }},
        {"rejectTeamRequest", "POST", "/api/team/requests/r1/reject", "{}",
         [](APIClient &c) { return discard(c.rejectTeamRequest(T, u"r1"_s)); }},
        {"cancelTeamRequest", "POST", "/api/team/requests/r1/cancel", "{}",
         [](APIClient &c) { return discard(c.cancelTeamRequest(T, u"r1"_s)); }},
        {"resetTeamCode", "POST", "/api/team/code/reset", "{}",
         [](APIClient &c) { return discard(c.resetTeamCode(T)); }},
    };
}

} // namespace

class TestEndpoints : public QObject {
    Q_OBJECT

private slots:
    void requestShape_data() {
        QTest::addColumn<int>("index");
        const QList<Endpoint> all = endpoints();
        // Rows are named after the endpoints, so a failure names the call that broke.
        for (int i = 0; i < all.size(); ++i)
            QTest::newRow(all[i].name) << i;
    }
    void requestShape() {
        QFETCH(int, index);
        const Endpoint e = endpoints().at(index);
        ScriptedServer server;
        // A payload every record type reads, so the call succeeds.
        server.enqueue(Reply::json(200, R"({"ok":true,"data":{}})"));
        APIClient client(server.baseURL(), quickTimeouts());

        const Outcome<void> out = e.call(client);
        QVERIFY(out.ok());
        // Exactly one request must reach the server for the single call.
        QCOMPARE(server.requests().size(), 1);
        const ScriptedServer::Request r = server.lastRequest();
        QCOMPARE(r.method, e.method);
        QCOMPARE(r.target, e.target);
        // For login the expected value is null, and header() returns null only when the header is
        // absent, so an empty Authorization header would fail too.
        QCOMPARE(r.header("Authorization"), e.sendsToken ? QByteArray("Bearer tok") : QByteArray());
        if (!e.body.isNull()) {
            QCOMPARE(r.header("Content-Type"), "application/json");
            // Bodies are compared as parsed JSON, which ignores member order and spacing.
            QCOMPARE(QJsonDocument::fromJson(r.body), QJsonDocument::fromJson(e.body));
            // Without this check, a malformed expected body would parse to null and still compare
            // equal to a malformed request body.
            QVERIFY(!QJsonDocument::fromJson(e.body).isNull());
        } else {
            // A call without a body must send neither a body nor a Content-Type.
            QVERIFY(!r.hasHeader("Content-Type"));
            QVERIFY(r.body.isEmpty());
        }
    }

    void dotSegmentIdsAreRefused_data() {
        QTest::addColumn<QString>("id");
        QTest::newRow("dot") << u"."_s;
        QTest::newRow("dot dot") << u".."_s;
    }
    void dotSegmentIdsAreRefused() {
        // "%2E" would be read back as a dot segment and resolved away, so
        // such an id is refused instead of reaching a parent resource.
        QFETCH(QString, id);
        ScriptedServer server;
        APIClient client(server.baseURL(), quickTimeouts());
        // The refusal surfaces as an ordinary failure with code INVALID_URL for both endpoints
        // tried.
        QCOMPARE(failureOf(run(client.deletePhoto(u"t"_s, id))).code, u"INVALID_URL"_s);
        QCOMPARE(failureOf(run(client.approveTeamRequest(u"t"_s, id))).code, u"INVALID_URL"_s);
        QVERIFY(server.requests().isEmpty());
    }

    void failuresPassThrough() {
        ScriptedServer server;
        // The code and message from a failure envelope, and the HTTP status, must reach the caller
        // unchanged.
        server.enqueue(
            Reply::json(409, R"({"ok":false,"code":"NAME_LIMIT","message":"最多 20 个"})"));
        APIClient client(server.baseURL(), quickTimeouts());
        const Failure f = failureOf(run(client.addWatermarkName(u"t"_s, u"x"_s)));
        QCOMPARE(f.code, u"NAME_LIMIT"_s);
        QCOMPARE(f.message, u"最多 20 个"_s);
        QCOMPARE(f.statusCode, 409);
    }

    void payloadsAreRead() {
        ScriptedServer server;
        server.enqueue(Reply::json(
            200,
            R"({"ok":true,"data":{"photos":[{"id":"p","url":"/f/p.jpg"}],"tenant":{"id":1}}})"));
        server.enqueue(Reply::json(200, R"({"ok":true,"data":{"team":[]}})"));
        // The base URL given here ends in a slash, yet the joined photo path must not contain a
        // doubled slash.
        APIClient client(server.baseURL() + u"/"_s, quickTimeouts());
        const auto photos = run(client.fetchPhotos(u"t"_s));
        QVERIFY(photos.ok());
        // Paths become absolute below the client's own base URL.
        QCOMPARE(photos.value->photos.at(0).url, server.baseURL() + u"/f/p.jpg"_s);
        // An unreadable team payload fails the call, though the service acted.
        QCOMPARE(failureOf(run(client.fetchTeam(u"t"_s))).code, u"API_ERROR"_s);
    }

    void pathSegments_data() {
        QTest::addColumn<QString>("segment");
        // Unreserved characters, the sub-delimiters, colon and at-sign are kept; the other
        // characters shown are escaped as UTF-8 percent codes. A lone . or .. is encoded in full
        // as %2E so it cannot act as a dot segment, while ... is an ordinary name.
        QTest::addColumn<QString>("encoded");
        QTest::newRow("plain") << u"abc-1_2.~"_s << u"abc-1_2.~"_s;
        QTest::newRow("kept punctuation") << u"@!$&'()*+,:="_s << u"@!$&'()*+,:="_s;
        QTest::newRow("space") << u"a b"_s << u"a%20b"_s;
        QTest::newRow("delimiters") << u"a;b?c#d%e"_s << u"a%3Bb%3Fc%23d%25e"_s;
        QTest::newRow("slash") << u"a/b"_s << u"a%2Fb"_s;
        QTest::newRow("chinese") << u"照"_s << u"%E7%85%A7"_s;
        QTest::newRow("dot") << u"."_s << u"%2E"_s;
        QTest::newRow("dot dot") << u".."_s << u"%2E%2E"_s;
        QTest::newRow("three dots stay") << u"..."_s << u"..."_s;
        // An empty segment encodes to an empty result.
        QTest::newRow("empty") << QString() << QString();
    }
    void pathSegments() {
        QFETCH(QString, segment);
        QFETCH(QString, encoded);
        QCOMPARE(encodePathSegment(segment), encoded);
    }
};

QTEST_GUILESS_MAIN(TestEndpoints)
#include "tst_endpoints.moc"
