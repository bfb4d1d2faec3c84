/*
 * Checks the multipart upload path: the byte layout that buildMultipartBody produces, both called
 * directly and as received by a ScriptedServer from APIClient::uploadPhoto, and how upload replies
 * become outcomes. Each request is expected to get a fresh boundary, field parts precede the file
 * part, and names are escaped so they cannot add header lines. Failing uploads use their own
 * default code, UPLOAD_FAILED, where plain requests use NETWORK or API_ERROR.
 */
#include "ClientTestSupport.h"
#include "service/Multipart.h"

#include <QRegularExpression>

using namespace quillory;
using namespace Qt::StringLiterals;
using Reply = ScriptedServer::Reply;

namespace {

// The explicit size keeps every listed byte, including any after a zero byte, where the C-string
// constructor would stop; the file part must carry them all unchanged.
const QByteArray kJpeg("\xFF\xD8\xFF\xE0 jpeg\r\n--bytes\x00\xFF\xD9", 22);

// Returns the boundary parameter of a multipart Content-Type header, or an empty array when the
// header has any other form.
QByteArray boundaryOf(const ScriptedServer::Request &r) {
    const QByteArray type = r.header("Content-Type");
    const QByteArray prefix = "multipart/form-data; boundary=";
    return type.startsWith(prefix) ? type.mid(prefix.size()) : QByteArray();
}

} // namespace

class TestUpload : public QObject {
    Q_OBJECT

private slots:
    void bodyByteForByte() {
        ScriptedServer server;
        server.enqueue(
            Reply::json(200, R"({"ok":true,"data":{"photo":{"id":"n1","url":"/f/n1.jpg"}}})"));
        APIClient client(server.baseURL(), quickTimeouts());
        const QMap<QString, QString> fields{{u"title"_s, u"照片 1"_s},
                                            {u"note"_s, u"第一行\r\n\"第二行\""_s}};
        const auto out = run(client.uploadPhoto(u"tok"_s, kJpeg, u"photo-1.jpg"_s, fields));
        QVERIFY(out.ok());
        // The reply's photo URL is relative, and the client resolves it against the base URL.
        QCOMPARE(out.value->photo->url, server.baseURL() + u"/f/n1.jpg"_s);

        const ScriptedServer::Request r = server.lastRequest();
        QCOMPARE(r.method, "POST");
        QCOMPARE(r.target, "/api/admin/photos");
        QCOMPARE(r.header("Authorization"), "Bearer tok");
        const QByteArray b = boundaryOf(r);
        QVERIFY(QRegularExpression(
                    u"^Boundary-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_s)
                    .match(QString::fromLatin1(b))
                    .hasMatch());
        // The prefix "Boundary-" is 9 characters and a hyphenated hex UUID is 36, so the total is
        // 45.
        QCOMPARE(b.size(), 45);
        // Fields come out in key order, note before title, because a QMap iterates sorted. The CR
        // LF and quotes inside the note value are sent raw as UTF-8, and the file part comes last
        // with image/jpeg.
        const QByteArray expected =
            "--" + b + "\r\n" + "Content-Disposition: form-data; name=\"note\"\r\n\r\n" +
            QString(u"第一行\r\n\"第二行\""_s).toUtf8() + "\r\n" + "--" + b + "\r\n" +
            "Content-Disposition: form-data; name=\"title\"\r\n\r\n" +
            QString(u"照片 1"_s).toUtf8() + "\r\n" + "--" + b + "\r\n" +
            "Content-Disposition: form-data; name=\"file\"; filename=\"photo-1.jpg\"\r\n" +
            "Content-Type: image/jpeg\r\n\r\n" + kJpeg + "\r\n" + "--" + b + "--\r\n";
        QCOMPARE(r.body, expected);
    }

    void noFieldsStartsWithTheImage() {
        // With no fields the body opens directly with the file part, using the boundary exactly as
        // given.
        const QByteArray body = buildMultipartBody("B", {}, u"a.jpg"_s, "J");
        QCOMPARE(body, QByteArray("--B\r\nContent-Disposition: form-data; name=\"file\"; "
                                  "filename=\"a.jpg\"\r\nContent-Type: image/jpeg\r\n\r\nJ\r\n"
                                  "--B--\r\n"));
    }

    void namesCannotBreakHeaders() {
        const QByteArray body = buildMultipartBody("B", {{u"a\"b\r\nX-Injected: 1"_s, u"v"_s}},
                                                   u"x\".jpg\r\nContent-Type: text/html"_s, "J");
        // Quotes, CR and LF in names become %22, %0D and %0A, so the injected text stays inside
        // the quoted parameter.
        QVERIFY(body.contains("name=\"a%22b%0D%0AX-Injected: 1\"\r\n"));
        QVERIFY(body.contains("filename=\"x%22.jpg%0D%0AContent-Type: text/html\"\r\n"));
        // Only the file part's own Content-Type line may appear, so the filename's attempted
        // header never became a line.
        QCOMPARE(body.count("\r\nContent-Type:"), 1);
    }

    void boundariesDiffer() {
        ScriptedServer server;
        server.enqueue(Reply::json(200, R"({"ok":true,"data":{}})"));
        server.enqueue(Reply::json(200, R"({"ok":true,"data":{}})"));
        APIClient client(server.baseURL(), quickTimeouts());
        QVERIFY(run(client.uploadPhoto(u"t"_s, kJpeg, u"p.jpg"_s, {})).ok());
        QVERIFY(run(client.uploadPhoto(QString(), kJpeg, u"p.jpg"_s, {})).ok());
        // Two uploads must not share a boundary. The second also has a null token.
        QVERIFY(boundaryOf(server.requests()[0]) != boundaryOf(server.requests()[1]));
        // An empty token sends no "Authorization" header, not an empty bearer.
        QCOMPARE(server.requests()[0].header("Authorization"), "Bearer t");
        QVERIFY(!server.requests()[1].hasHeader("Authorization"));
    }

    void outcomes_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        const QByteArray js = "application/json";
        // A non-JSON error page gives UPLOAD_FAILED with the status in the upload text.
        QTest::newRow("413 html") << 413 << QByteArray("text/html")
                                  << QByteArray("<h1>Too big</h1>") << false << u"UPLOAD_FAILED"_s
                                  << u"上传失败 (413)"_s;
        // A message without a code replaces the text but keeps UPLOAD_FAILED, even on 401, where
        // plain requests report AUTH_EXPIRED.
        QTest::newRow("401 message without code")
            << 401 << js << QByteArray(R"({"ok":false,"message":"请重新登录"})") << false
            << u"UPLOAD_FAILED"_s << u"请重新登录"_s;
        QTest::newRow("service code")
            << 400 << js
            << QByteArray(R"({"ok":false,"code":"STORAGE_FULL","message":"空间容量不足"})") << false
            << u"STORAGE_FULL"_s << u"空间容量不足"_s;
        // Missing data is a parse failure.
        QTest::newRow("ok without data") << 200 << js << QByteArray(R"({"ok":true})") << false
                                         << u"UPLOAD_FAILED"_s << u"数据解析失败"_s;
        // A photo that is not an object is a parse failure too, and the envelope's message does
        // not replace that text.
        QTest::newRow("photo not an object")
            << 200 << js << QByteArray(R"({"ok":true,"data":{"photo":1},"message":"m"})") << false
            << u"UPLOAD_FAILED"_s << u"数据解析失败"_s;
        QTest::newRow("ok with empty data") << 200 << js << QByteArray(R"({"ok":true,"data":{}})")
                                            << true << QString() << QString();
    }
    void outcomes() {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(bool, succeeds);
        ScriptedServer server;
        server.enqueue(Reply{status, body, contentType});
        APIClient client(server.baseURL(), quickTimeouts());
        const auto out = run(client.uploadPhoto(u"t"_s, kJpeg, u"p.jpg"_s, {}));
        if (succeeds) {
            QVERIFY(out.ok());
            // The photo field is optional, so an empty data object succeeds with it absent.
            QVERIFY(!out.value->photo);
            return;
        }
        const Failure f = failureOf(out);
        QCOMPARE(f.kind, Failure::Api);
        QTEST(f.code, "code");
        QTEST(f.message, "message");
        // A failed upload still reports the HTTP status it received.
        QCOMPARE(f.statusCode, status);
    }
};

// Runs the slots under a QCoreApplication; the .moc include provides the meta-object for
// TestUpload.
QTEST_GUILESS_MAIN(TestUpload)
#include "tst_upload.moc"
