/*
 * Runs the quillory-cli binary as a child process against a ScriptedServer in this process, then
 * checks its exit code, stdout, stderr and the requests it sent. runCli builds the child's
 * environment, writes optional standard input and waits up to 20 seconds. While it waits, the
 * event loop runs, so the server can answer. The tests cover hiding the token, passwords read from
 * a dash argument, the session kept in a credential store, usage and refusal errors, settings from
 * the environment, connection failure, and image conversion on upload.
 */
#include "../service/ScriptedServer.h"

#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using Reply = ScriptedServer::Reply;

namespace {

// Exit code -1 with empty output is also what runCli returns when the process does not finish in
// time.
struct Result {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs quillory-cli as a separate process while this test's event loop keeps
// the scripted server answering.
Result runCli(const QStringList &args,
              const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(),
              const QByteArray &input = {}) {
    QProcess process;
    QProcessEnvironment e = env;
    if (!env.contains(u"QUILLORY_TOKEN"_s))
        e.remove(u"QUILLORY_TOKEN"_s);
    // Without the real credential store run, no session bus answers, as on a
    // machine without a keyring.
    if (!qEnvironmentVariableIsSet("QUILLORY_SECRET_SERVICE"))
        e.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path=/nonexistent/quillory-test-bus"_s);
    process.setProcessEnvironment(e);
    process.start(QStringLiteral(QUILLORY_BINARY_DIR "/cli/quillory-cli"), args);
    // A null input leaves standard input alone; a non-null but empty array still closes the write
    // channel, so the child sees end of file at once.
    if (!input.isNull()) {
        process.write(input);
        process.closeWriteChannel();
    }
    // wait runs this process's event loop, which lets the scripted server here answer the child's
    // requests until finished fires.
    QSignalSpy finished(&process, &QProcess::finished);
    // On a timeout the default Result comes back, so the caller's exit-code check fails instead of
    // the test hanging.
    if (!finished.wait(20000))
        return {};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

} // namespace

class TestCli : public QObject {
    Q_OBJECT

private slots:
    void loginHidesTheToken() {
        ScriptedServer server;
        server.route(
            "POST /api/auth/login",
            Reply::json(
                200,
                R"({"ok":true,"data":{"token":"secret-tok","member":{"_id":3,"nickname":"甲"}}})"));
        // The account goes in lower case with a leading space, and the server must receive it
        // trimmed and upper-cased as DEMO.
        Result r = runCli({u"--base-url"_s, server.baseURL(), u"login"_s, u" demo"_s, u"pw"_s});
        QCOMPARE(r.exitCode, 0);
        // Without --show-token, stdout is a single JSON line without the token. The member's
        // numeric _id 3 comes out as the string id "3".
        QVERIFY(!r.out.contains("secret-tok"));
        const QJsonObject printed = QJsonDocument::fromJson(r.out).object();
        QCOMPARE(printed.value(u"member"_s).toObject().value(u"id"_s).toString(), u"3"_s);
        QCOMPARE(r.out.count('\n'), 1);
        // Signed in as the app does it: the account normalised, then the reload.
        const QJsonObject sent =
            QJsonDocument::fromJson(server.lastRequest("POST /api/auth/login").body).object();
        QCOMPARE(sent.value(u"username"_s).toString(), u"DEMO"_s);
        // A single photos request right after login is the reload that the app also does after
        // signing in.
        QCOMPARE(server.count("GET /api/photos"), 1);
        // No credential store answered here.
        QVERIFY(QString::fromUtf8(r.err).startsWith(u"会话未保存"_s));

        // On request, and with the password from standard input.
        r = runCli(
            {u"--base-url"_s, server.baseURL(), u"--show-token"_s, u"login"_s, u"DEMO"_s, u"-"_s},
            QProcessEnvironment::systemEnvironment(), "from-stdin\n");
        QCOMPARE(r.exitCode, 0);
        // With --show-token the printed JSON starts with the token. The password argument "-" is
        // read from standard input with its trailing newline dropped.
        QVERIFY(r.out.startsWith(R"({"token":"secret-tok")"));
        QCOMPARE(QJsonDocument::fromJson(server.lastRequest("POST /api/auth/login").body)
                     .object()
                     .value(u"password"_s),
                 u"from-stdin"_s);
    }

    void changePasswordReadsDashFromStandardInput_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("sentCurrent");
        QTest::addColumn<QString>("sentNext");
        // Each row gives the two password arguments, the standard input text and the passwords the
        // server must receive. A dash takes the next line from standard input.
        QTest::newRow("new from stdin") << u"old-pass"_s << u"-"_s << QByteArray("new-pass\n")
                                        << u"old-pass"_s << u"new-pass"_s;
        QTest::newRow("current from stdin") << u"-"_s << u"new-pass"_s << QByteArray("old-pass\n")
                                            << u"old-pass"_s << u"new-pass"_s;
        // With two dashes, the first line is the current password and the second the new one. The
        // first line ends in CRLF, so the carriage return must be dropped as well as the newline.
        QTest::newRow("both, current first")
            << u"-"_s << u"-"_s << QByteArray("old-pass\r\nnew-pass\n") << u"old-pass"_s
            << u"new-pass"_s;
    }

    void changePasswordReadsDashFromStandardInput() {
        QFETCH(QString, current);
        QFETCH(QString, next);
        QFETCH(QByteArray, input);
        QFETCH(QString, sentCurrent);
        QFETCH(QString, sentNext);
        ScriptedServer server;
        // The reply carries a new token, t2. Without --show-token it must not appear on stdout.
        server.route("PUT /api/me/password",
                     Reply::json(200, R"({"ok":true,"data":{"token":"t2","member":{"id":"1"}}})"));
        const Result r = runCli({u"--base-url"_s, server.baseURL(), u"--token"_s, u"t1"_s,
                                 u"change-password"_s, current, next},
                                QProcessEnvironment::systemEnvironment(), input);
        QCOMPARE(r.exitCode, 0);
        const QJsonObject sent =
            QJsonDocument::fromJson(server.lastRequest("PUT /api/me/password").body).object();
        QCOMPARE(sent.value(u"currentPassword"_s).toString(), sentCurrent);
        QCOMPARE(sent.value(u"newPassword"_s).toString(), sentNext);
        // The reissued token stays off stdout just as the login token does.
        QVERIFY(!r.out.contains("t2"));
    }

    // Run for real by the test that starts a private keyring (see CMakeLists).
    void sessionInCredentialStore() {
        // The same variable also makes runCli keep the real session bus, so the CLI can reach the
        // private keyring.
        if (!qEnvironmentVariableIsSet("QUILLORY_SECRET_SERVICE"))
            QSKIP("needs the private keyring run");
        ScriptedServer server;
        server.route(
            "POST /api/auth/login",
            Reply::json(200, R"({"ok":true,"data":{"token":"stored-tok","member":{"id":"1"}}})"));
        server.route("GET /api/storage", Reply::json(200, R"({"ok":true,"data":{}})"));
        server.route("POST /api/auth/logout", Reply::json(200, R"({"ok":true})"));
        const QStringList base{u"--base-url"_s, server.baseURL()};

        Result r = runCli(base + QStringList{u"login"_s, u"demo"_s, u"pw"_s});
        QCOMPARE(r.exitCode, 0);
        // An empty stderr shows the session was saved, in contrast to the not-saved notice in
        // loginHidesTheToken.
        QVERIFY(r.err.isEmpty());
        server.route("GET /api/storage", Reply::json(200, R"({"ok":true,"data":{}})"));
        r = runCli(base + QStringList{u"storage"_s});
        QCOMPARE(r.exitCode, 0);
        // This call has no --token, so the bearer value can only come from the credential store
        // that login filled.
        QCOMPARE(server.lastRequest().header("Authorization"), "Bearer stored-tok");

        r = runCli(base + QStringList{u"logout"_s});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(server.count("POST /api/auth/logout"), 1);
        // After logout the store has no session, so the command fails with the usage exit code 2,
        // as the no-token row below does.
        r = runCli(base + QStringList{u"storage"_s});
        QCOMPARE(r.exitCode, 2); // the stored token is gone
    }

    void failuresAndUsage_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("stderrStart");
        // Exit code 1 is a refusal from the service, printed as code, status and message. Exit
        // code 2 is an argument error caught before any request.
        QTest::newRow("service refusal")
            << QStringList{u"login"_s, u"A"_s, u"B"_s} << 1
            << QByteArray("INVALID_CREDENTIALS (400): 账号或密码错误\n");
        // The usage text follows the error on the next line.
        QTest::newRow("unknown command")
            << QStringList{u"fly"_s} << 2 << QByteArray("unknown command: fly\nusage:");
        QTest::newRow("missing argument") << QStringList{u"login"_s, u"A"_s} << 2
                                          << QByteArray("login takes 2 argument(s)\nusage:");
        // No --token and no reachable credential store, so the command stops before sending
        // anything.
        QTest::newRow("no token") << QStringList{u"photos"_s} << 2
                                  << QByteArray("photos needs a session");
        QTest::newRow("missing required option")
            << QStringList{u"--token"_s, u"t"_s, u"update-photo"_s, u"p1"_s, u"--title"_s, u"x"_s}
            << 2 << QByteArray("update-photo needs --album");
        QTest::newRow("foreign option")
            << QStringList{u"--token"_s, u"t"_s, u"photos"_s, u"--title"_s, u"x"_s} << 2
            << QByteArray("photos does not take --title");
        QTest::newRow("bad boolean")
            << QStringList{u"--token"_s, u"t"_s,         u"update-watermark-name"_s,
                           u"w"_s,       u"--default"_s, u"yes"_s}
            << 2 << QByteArray("--default takes true or false");
    }
    void failuresAndUsage() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, stderrStart);
        ScriptedServer server;
        // Only the service-refusal row sends a request, and this queued 400 answers its login.
        // Every other row has to fail without consuming it.
        server.enqueue(Reply::json(
            400, R"({"ok":false,"code":"INVALID_CREDENTIALS","message":"账号或密码错误"})"));
        const Result r = runCli(QStringList{u"--base-url"_s, server.baseURL()} + args);
        QCOMPARE(r.exitCode, exitCode);
        // On failure the whole stderr is shown as the message.
        QVERIFY2(r.err.startsWith(stderrStart), r.err.constData());
        // No row writes anything to stdout.
        QVERIFY(r.out.isEmpty());
    }

    void environmentAndTransportFailure() {
        ScriptedServer server;
        // usedBytes arrives as the string "10" with no total. The printed JSON shows the number 10
        // and a totalBytes of 52428800 that the CLI filled in.
        server.enqueue(Reply::json(200, R"({"ok":true,"data":{"storage":{"usedBytes":"10"}}})"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Base URL and token come only from the environment, and the arguments name just the
        // command.
        env.insert(u"QUILLORY_BASE_URL"_s, server.baseURL());
        env.insert(u"QUILLORY_TOKEN"_s, u"env-tok"_s);
        Result r = runCli({u"storage"_s}, env);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(server.lastRequest().header("Authorization"), "Bearer env-tok");
        QVERIFY(r.out.startsWith(R"({"storage":{"usedBytes":10,"totalBytes":52428800,)"));

        // Nothing listens on loopback port 1, so the connection fails. That gives exit 1 and the
        // cannot-connect message as the entire stderr.
        env.insert(u"QUILLORY_BASE_URL"_s, u"http://127.0.0.1:1"_s);
        r = runCli({u"me"_s}, env);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, QString(u"未能连接到服务器。\n"_s).toUtf8());
    }

    void uploadConvertsOtherFormats() {
        QTemporaryDir dir;
        const QString png = dir.filePath(u"晚霞.png"_s);
        QImage image(40, 20, QImage::Format_RGB32);
        // The file is a PNG, yet the uploaded part must be JPEG bytes, which begin FF D8 FF.
        image.fill(Qt::red);
        QVERIFY(image.save(png));

        ScriptedServer server;
        server.enqueue(Reply::json(200, R"({"ok":true,"data":{"photo":{"id":"n"}}})"));
        const Result r =
            runCli({u"--base-url"_s, server.baseURL(), u"--token"_s, u"t"_s, u"upload"_s, png,
                    u"--album"_s, u"旅行"_s, u"--date"_s, u"2026-05-01"_s});
        QCOMPARE(r.exitCode, 0);
        const QByteArray body = server.lastRequest().body;
        // The part keeps the original file name with its .png extension, while the title field is
        // that name without the extension.
        QVERIFY(body.contains(QString(u"filename=\"晚霞.png\""_s).toUtf8()));
        QVERIFY(body.contains(QString(u"name=\"title\"\r\n\r\n晚霞\r\n"_s).toUtf8()));
        QVERIFY(body.contains(QString(u"name=\"album\"\r\n\r\n旅行\r\n"_s).toUtf8()));
        QVERIFY(body.contains("name=\"purchaseDate\"\r\n\r\n2026-05-01\r\n"));
        QVERIFY(body.contains("Content-Type: image/jpeg\r\n\r\n\xFF\xD8\xFF"));

        // A date outside the yyyy-MM-dd form gives exit 2 and a missing file gives exit 1. Neither
        // sends a request, so the server still holds only the first upload.
        const Result bad = runCli({u"--base-url"_s, server.baseURL(), u"--token"_s, u"t"_s,
                                   u"upload"_s, png, u"--date"_s, u"May 1"_s});
        QCOMPARE(bad.exitCode, 2);
        const Result missing = runCli({u"--base-url"_s, server.baseURL(), u"--token"_s, u"t"_s,
                                       u"upload"_s, dir.filePath(u"none.jpg"_s)});
        QCOMPARE(missing.exitCode, 1);
        QCOMPARE(server.requests().size(), 1);
    }

    // The upload sheet's import: transparent parts arrive white, not black,
    // and a JPEG is turned upright like any other picture.
    void uploadFlattensTransparencyOnWhite() {
        QTemporaryDir dir;
        const QString png = dir.filePath(u"logo.png"_s);
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        image.setPixelColor(12, 12, Qt::blue);
        QVERIFY(image.save(png));

        ScriptedServer server;
        server.enqueue(Reply::json(200, R"({"ok":true,"data":{"photo":{"id":"n"}}})"));
        const Result r =
            runCli({u"--base-url"_s, server.baseURL(), u"--token"_s, u"t"_s, u"upload"_s, png});
        QCOMPARE(r.exitCode, 0);
        const QByteArray body = server.lastRequest().body;
        const QByteArray head = "Content-Type: image/jpeg\r\n\r\n";
        // If the head is missing, indexOf gives -1 and start becomes head.size() - 1, which the
        // check below rejects.
        const qsizetype start = body.indexOf(head) + head.size();
        // The JPEG part ends at the CRLF before the next boundary line.
        const qsizetype end = body.indexOf("\r\n--", start);
        QVERIFY(start >= head.size() && end > start);
        const QImage sent = QImage::fromData(body.mid(start, end - start), "JPEG");
        // The size is unchanged. The fully transparent corner must decode as near white, with a
        // margin for JPEG error.
        QCOMPARE(sent.size(), QSize(16, 16));
        const QColor corner = sent.pixelColor(0, 0);
        QVERIFY2(corner.red() > 245 && corner.green() > 245 && corner.blue() > 245,
                 qPrintable(corner.name()));
    }
};

// Runs the test class with a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
