/*
 * Exercises APIClient against a ScriptedServer that replays queued replies and records every
 * request it receives. Each slot builds a fresh server and client, runs the client calls to
 * completion through run(), then checks both the Failure that failureOf extracts and what the
 * server saw. Checking the server lets a test prove that a bad base URL, path or body produced no
 * request at all. The data-driven slots hold the outcome rules as a table: each row fixes status,
 * content type and body, whether the call decodes into EmptyData, and the expected code, message
 * and status.
 */
#include "ClientTestSupport.h"

#include <QElapsedTimer>
#include <QJsonDocument>

using namespace quillory;
using namespace Qt::StringLiterals;
using Reply = ScriptedServer::Reply;

class TestTransport : public QObject {
    Q_OBJECT

private slots:
    // Every row of the outcome rules, for a typed payload and for EmptyData.
    void outcomes_data() {
        // emptyPayload picks the EmptyData request. Rows that succeed carry null code and message,
        // which outcomes() never compares.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("emptyPayload");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");

        const QByteArray js = "application/json";
        const QByteArray html = "text/html";
        const QByteArray page = "<html>Oops</html>";
        // Only this typed success needs data whose id is "t", because outcomes() checks that
        // value.
        QTest::newRow("ok typed") << 200 << js << QByteArray(R"({"ok":true,"data":{"id":"t"}})")
                                  << false << true << QString() << QString();
        // A non-JSON error page yields NETWORK with a message built from the status, whichever
        // payload type is asked for.
        QTest::newRow("500 html") << 500 << html << page << false << false << u"NETWORK"_s
                                  << u"请求失败 (500)"_s;
        QTest::newRow("500 html, empty payload")
            << 500 << html << page << true << false << u"NETWORK"_s << u"请求失败 (500)"_s;
        // Status 401 maps to AUTH_EXPIRED even for an HTML page, but the message still falls back
        // to the status text.
        QTest::newRow("401 html") << 401 << html << page << false << false << u"AUTH_EXPIRED"_s
                                  << u"请求失败 (401)"_s;
        QTest::newRow("401 envelope with message")
            << 401 << js << QByteArray(R"({"ok":false,"message":"请重新登录"})") << false << false
            << u"AUTH_EXPIRED"_s << u"请重新登录"_s;
        // A JSON envelope on a 401 can supply the message (row above) or replace the code (this
        // row), each without the other.
        QTest::newRow("401 envelope with own code")
            << 401 << js << QByteArray(R"({"ok":false,"code":"TOKEN_REVOKED"})") << true << false
            << u"TOKEN_REVOKED"_s << u"请求失败 (401)"_s;
        // An ok:false envelope is a refusal even with status 200: its own code and message pass
        // through for both payload types.
        QTest::newRow("200 refusal")
            << 200 << js << QByteArray(R"({"ok":false,"code":"X","message":"m"})") << false << false
            << u"X"_s << u"m"_s;
        QTest::newRow("200 refusal, empty payload")
            << 200 << js << QByteArray(R"({"ok":false,"code":"X","message":"m"})") << true << false
            << u"X"_s << u"m"_s;
        // ok:true without data fails a typed request with API_ERROR and the parse-failure text,
        // ignoring the envelope's message. The next row shows that EmptyData accepts the same
        // shape.
        QTest::newRow("200 ok without data")
            << 200 << js << QByteArray(R"({"ok":true,"message":"已完成"})") << false << false
            << u"API_ERROR"_s << u"数据解析失败"_s;
        QTest::newRow("200 ok without data, empty payload")
            << 200 << js << QByteArray(R"({"ok":true})") << true << true << QString() << QString();
        // An array under data cannot be read as a Tenant object, so it fails the same way as
        // missing data.
        QTest::newRow("200 data of the wrong type")
            << 200 << js << QByteArray(R"({"ok":true,"data":[]})") << false << false
            << u"API_ERROR"_s << u"数据解析失败"_s;
        // When data cannot be read, the envelope's own code replaces API_ERROR, but its message
        // does not replace the parse-failure text.
        QTest::newRow("200 ok, data unreadable, success text")
            << 200 << js << QByteArray(R"({"ok":true,"code":"OK","message":"成功","data":7})")
            << false << false << u"OK"_s << u"数据解析失败"_s;
        // A 204 with no body fails a typed request with NETWORK. EmptyData accepts a 2xx reply
        // whose body is empty or not JSON (see also the HTML 200 row), though a JSON refusal still
        // fails it.
        QTest::newRow("204 empty")
            << 204 << js << QByteArray() << false << false << u"NETWORK"_s << u"请求失败 (204)"_s;
        QTest::newRow("204 empty, empty payload")
            << 204 << js << QByteArray() << true << true << QString() << QString();
        QTest::newRow("200 html, empty payload")
            << 200 << html << page << true << true << QString() << QString();
        // A 4xx status overrides ok:true: the result is API_ERROR with the status text, for both
        // payload types.
        QTest::newRow("400 with ok and data")
            << 400 << js << QByteArray(R"({"ok":true,"data":{}})") << false << false
            << u"API_ERROR"_s << u"请求失败 (400)"_s;
        QTest::newRow("400 with ok, empty payload")
            << 400 << js << QByteArray(R"({"ok":true})") << true << false << u"API_ERROR"_s
            << u"请求失败 (400)"_s;
        // A body cut off mid-object is treated like a non-JSON reply: NETWORK with the status
        // text, even on 200.
        QTest::newRow("truncated JSON") << 200 << js << QByteArray(R"({"ok":true,"data":{"id")")
                                        << false << false << u"NETWORK"_s << u"请求失败 (200)"_s;
        QTest::newRow("404 not JSON, empty payload")
            << 404 << html << page << true << false << u"NETWORK"_s << u"请求失败 (404)"_s;
    }
    // Runs one row: a single queued reply, then one request of the chosen payload type.
    void outcomes() {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(bool, emptyPayload);
        QFETCH(bool, succeeds);
        QFETCH(QString, code);
        QFETCH(QString, message);

        ScriptedServer server;
        server.enqueue(Reply{status, body, contentType});
        APIClient client(server.baseURL(), quickTimeouts());
        Failure failure;
        if (emptyPayload) {
            const auto out =
                run(client.request<EmptyData>(u"/api/x"_s, "POST", u"t"_s, QJsonObject{}));
            failure = failureOf(out);
        } else {
            const auto out = run(client.request<Tenant>(u"/api/x"_s, "GET", u"t"_s));
            failure = failureOf(out);
            if (succeeds)
                QCOMPARE(out.value->id, std::optional(u"t"_s));
        }
        // Exactly one request per row shows the client never retries, whatever the outcome.
        QCOMPARE(server.requests().size(), 1);
        if (succeeds) {
            QCOMPARE(failure.kind, Failure::None);
            return;
        }
        // Every failing row is an Api failure, and it carries the HTTP status even when the
        // envelope supplied the code.
        QCOMPARE(failure.kind, Failure::Api);
        QCOMPARE(failure.code, code);
        QCOMPARE(failure.message, message);
        QCOMPARE(failure.statusCode, status);
    }

    void headersAndBodies() {
        ScriptedServer server;
        // Four replies for the four calls below; each call consumes the next one in order.
        for (int i = 0; i < 4; ++i)
            server.enqueue(Reply::json(200, R"({"ok":true,"data":{}})"));
        // Trailing slashes on the base URL never double the path's "/".
        APIClient client(server.baseURL() + u"//"_s, quickTimeouts());

        // fetchMe is a bodyless GET, so it sends neither a Content-Type header nor a body.
        QVERIFY(run(client.fetchMe(u"abc"_s)).ok());
        auto r = server.lastRequest();
        QCOMPARE(r.method, "GET");
        QCOMPARE(r.target, "/api/me");
        QCOMPARE(r.header("Authorization"), "Bearer abc");
        QVERIFY(!r.hasHeader("Content-Type"));
        QVERIFY(r.body.isEmpty());

        // A null token drops the Authorization header instead of sending an empty bearer.
        QVERIFY(run(client.fetchMe(QString())).ok());
        QVERIFY(!server.lastRequest().hasHeader("Authorization"));

        // logout posts an empty JSON object, so both a body and its JSON content type are present.
        QVERIFY(run(client.logout(u"abc"_s)).ok());
        r = server.lastRequest();
        QCOMPARE(r.method, "POST");
        QCOMPARE(r.header("Content-Type"), "application/json");
        QCOMPARE(r.body, "{}");

        // login sends no bearer. The username reaches the wire unchanged here, and the quote in
        // the password survives the JSON round trip; comparing objects avoids relying on key order
        // or spacing.
        QVERIFY(run(client.login(u"ALICE"_s, u"p\"w"_s)).ok());
        r = server.lastRequest();
        QVERIFY(!r.hasHeader("Authorization"));
        QCOMPARE(QJsonDocument::fromJson(r.body).object(),
                 (QJsonObject{{u"username"_s, u"ALICE"_s}, {u"password"_s, u"p\"w"_s}}));
    }

    // No server exists in this test, so these bases must be rejected before anything is sent, or
    // the failure would look different.
    void invalidBaseURLSendsNothing_data() {
        QTest::addColumn<QString>("base");
        QTest::newRow("cleartext to another host") << u"http://example.com"_s;
        QTest::newRow("cleartext to a private address") << u"http://192.168.1.2:8765"_s;
        QTest::newRow("other scheme") << u"ftp://127.0.0.1"_s;
        QTest::newRow("not a URL") << u"no url here"_s;
        QTest::newRow("empty") << QString();
        QTest::newRow("credentials in the URL") << u"https://user:pw@example.com"_s;
    }
    void invalidBaseURLSendsNothing() {
        QFETCH(QString, base);
        APIClient client(base, quickTimeouts());
        // An invalid base yields an Api failure with status 0, not a Platform one.
        const Failure f = failureOf(run(client.fetchPhotos(u"t"_s)));
        QCOMPARE(f.kind, Failure::Api);
        QCOMPARE(f.code, u"INVALID_URL"_s);
        QCOMPARE(f.message, u"无效的请求地址"_s);
        QCOMPARE(f.statusCode, 0);
        // Uploads report the same code with their own message.
        const Failure u = failureOf(run(client.uploadPhoto(u"t"_s, "x", u"a.jpg"_s, {})));
        QCOMPARE(u.code, u"INVALID_URL"_s);
        QCOMPARE(u.message, u"无效的上传地址"_s);
    }

    // Only https, or plain http to a loopback host, passes: any 127.x address, ::1 and the exact
    // name localhost. A host that merely begins with localhost is refused.
    void allowedBaseURLs_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << u"https://api.example.com"_s << true;
        QTest::newRow("https with port") << u"https://api.example.com:8443/"_s << true;
        QTest::newRow("loopback v4") << u"http://127.0.0.1:8765"_s << true;
        QTest::newRow("loopback range") << u"http://127.2.3.4"_s << true;
        QTest::newRow("loopback v6") << u"http://[::1]:8765"_s << true;
        QTest::newRow("localhost") << u"http://localhost:8765"_s << true;
        QTest::newRow("localhost lookalike") << u"http://localhost.evil.example"_s << false;
        QTest::newRow("plain http") << u"http://10.0.0.1"_s << false;
    }
    void allowedBaseURLs() {
        QFETCH(QString, base);
        QFETCH(bool, allowed);
        // The check needs no request, so the one-argument constructor is enough.
        QCOMPARE(APIClient(base).isBaseURLAllowed(), allowed);
    }

    void invalidPathSendsNothing() {
        ScriptedServer server;
        APIClient client(server.baseURL(), quickTimeouts());
        // A space in the path makes the URL invalid, so the failure matches a bad base and the
        // server records nothing.
        const Failure f = failureOf(run(client.request<EmptyData>(u"/api/a b"_s, "GET", {})));
        QCOMPARE(f.code, u"INVALID_URL"_s);
        QCOMPARE(f.message, u"无效的请求地址"_s);
        QVERIFY(server.requests().isEmpty());
    }

    void unserialisableBodySendsNothing() {
        ScriptedServer server;
        APIClient client(server.baseURL(), quickTimeouts());
        // JSON has no representation for infinity, so writing the body fails. That surfaces as a
        // Platform failure rather than INVALID_URL, again before anything is sent.
        const QJsonObject body{{u"v"_s, std::numeric_limits<double>::infinity()}};
        const Failure f = failureOf(run(client.request<EmptyData>(u"/api/x"_s, "POST", {}, body)));
        QCOMPARE(f.kind, Failure::Platform);
        QVERIFY(server.requests().isEmpty());
    }

    void transportFailures() {
        ScriptedServer server;
        APIClient client(server.baseURL(), quickTimeouts());

        // Connection closed before the announced body was complete.
        server.enqueue(Reply{
            200, R"({"ok":true,"data":{}})", "application/json", {}, Reply::Mode::CloseMidBody});
        // A reply cut short is a Platform failure with some non-empty description; the exact text
        // is not fixed.
        Failure f = failureOf(run(client.fetchMe(u"t"_s)));
        QCOMPARE(f.kind, Failure::Platform);
        QVERIFY(!f.message.isEmpty());

        // A server that never answers hits the idle time-out.
        server.enqueue(Reply{200, {}, {}, {}, Reply::Mode::NeverAnswer});
        // NeverAnswer keeps the connection open in silence, so only the idle limit from
        // quickTimeouts ends the call, giving the fixed time-out text.
        f = failureOf(run(client.fetchMe(u"t"_s)));
        QCOMPARE(f.kind, Failure::Platform);
        QCOMPARE(f.message, u"请求超时。"_s);

        // Nobody listening at all.
        APIClient nobody(u"http://127.0.0.1:1"_s, quickTimeouts());
        // Port 1 on loopback is expected to have no listener, so this gives the connection-failure
        // text rather than the time-out text.
        f = failureOf(run(nobody.fetchMe(u"t"_s)));
        QCOMPARE(f.kind, Failure::Platform);
        QCOMPARE(f.message, u"未能连接到服务器。"_s);
    }

    void wholeRequestDeadline() {
        // The idle time-out is generous here, so only the whole-request
        // deadline can end the wait.
        ScriptedServer server;
        server.enqueue(Reply{200, {}, {}, {}, Reply::Mode::NeverAnswer});
        // The 400 ms limit must end the call; without it the test would wait out the full 60 s.
        APIClient client(server.baseURL(), ClientOptions{60s, 400ms});
        const Failure f = failureOf(run(client.fetchMe(u"t"_s)));
        QCOMPARE(f.kind, Failure::Platform);
        QCOMPARE(f.message, u"请求超时。"_s);
    }

    void redirectsStayOnOrigin() {
        ScriptedServer elsewhere;
        ScriptedServer server;
        // A 307 to a second server on another port is a different origin, so the client must fail
        // rather than carry the bearer token there.
        server.enqueue(Reply::redirect(307, (elsewhere.baseURL() + u"/steal"_s).toUtf8()));
        APIClient client(server.baseURL(), quickTimeouts());
        const Failure f = failureOf(run(client.fetchMe(u"secret-token"_s)));
        QCOMPARE(f.kind, Failure::Platform);
        QVERIFY(elsewhere.requests().isEmpty());

        // The same origin may redirect.
        server.enqueue(Reply::redirect(302, "/api/me2"));
        // Two replies are queued: the 302, then the answer for the followed path.
        server.enqueue(Reply::json(200, R"({"ok":true,"data":{"member":{"id":"m"}}})"));
        const auto out = run(client.fetchMe(u"t"_s));
        QVERIFY(out.ok());
        // The last recorded target is the followed one, so the relative Location was resolved
        // against the same origin.
        QCOMPARE(server.lastRequest().target, "/api/me2");
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The .moc include supplies the
// meta-object for the Q_OBJECT class defined in this source file.
QTEST_GUILESS_MAIN(TestTransport)
#include "tst_transport.moc"
