// Replies larger than the client's caps: refused as soon as the size is known,
// without holding more than the cap.

#include "ClientTestSupport.h"

#include <QTcpServer>
#include <QTcpSocket>

using namespace quillory;
using namespace Qt::StringLiterals;
using Reply = ScriptedServer::Reply;

namespace {

// Answers every request with a head and then as much body as it is told,
// in 64 KB pieces, as fast as the client reads. It never ends an endless
// body: only the client can.
class FloodServer : public QObject {
public:
    // Length sends a Content-Length of the announced size, Chunked sends chunk frames ended by a
    // zero chunk, and UntilClose gives no size and ends the body by closing.
    enum class Framing { Length, Chunked, UntilClose };

    // firstBytes opens the body and spaces fill the rest up to bodyBytes. announced is used only
    // with Length and may differ from bodyBytes, as when a head claims more than is ever sent.
    FloodServer(Framing framing, qint64 announced, qint64 bodyBytes, QByteArray firstBytes = {})
        : m_framing(framing)
        , m_announced(announced)
        , m_bodyBytes(bodyBytes)
        , m_first(std::move(firstBytes)) {
        // With no port given, the system picks one, which baseURL reads back.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection())
                connect(s, &QIODevice::readyRead, this, [this, s] { start(s); });
        });
    }

    QString baseURL() const { return u"http://127.0.0.1:%1"_s.arg(m_server.serverPort()); }
    qint64 sent() const { return m_sent; }

private:
    void start(QTcpSocket *s) {
        // Starts only once the end of the request headers has been seen, and only once per socket;
        // the property keeps later readyRead signals from writing a second head.
        if (!s->readAll().contains("\r\n\r\n") || s->property("started").toBool())
            return;
        s->setProperty("started", true);
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
        if (m_framing == Framing::Length)
            head += "Content-Length: " + QByteArray::number(m_announced) + "\r\n";
        else if (m_framing == Framing::Chunked)
            head += "Transfer-Encoding: chunked\r\n";
        head += "Connection: close\r\n\r\n";
        s->write(head);
        // Each bytesWritten refills the socket, so the body goes out as fast as the client drains
        // it.
        connect(s, &QIODevice::bytesWritten, this, [this, s] { more(s); });
        more(s);
    }

    void more(QTcpSocket *s) {
        // Adds nothing while more than 256 KB are still waiting to be written, which bounds the
        // server's own buffer; the next bytesWritten resumes.
        if (s->bytesToWrite() > 256 * 1024 || m_sent >= m_bodyBytes)
            return;
        // Takes the next slice of firstBytes and pads it with spaces to 64 KB or to the bytes
        // still owed, whichever is less. Example: a 33-byte envelope in a 256 KB body gives a
        // first piece of 33 bytes plus 65503 spaces.
        QByteArray piece = m_first.mid(m_sent, 64 * 1024);
        if (piece.size() < 64 * 1024)
            piece += QByteArray(
                std::min<qint64>(64 * 1024 - piece.size(), m_bodyBytes - m_sent - piece.size()),
                ' ');
        m_sent += piece.size();
        if (m_framing == Framing::Chunked)
            piece = QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
        s->write(piece);
        // With kEndless, 2^40 bytes, this point is never reached in a test, so only the client can
        // end the transfer.
        if (m_sent >= m_bodyBytes) {
            if (m_framing == Framing::Chunked)
                s->write("0\r\n\r\n");
            s->disconnectFromHost();
        }
    }

    QTcpServer m_server;
    Framing m_framing;
    qint64 m_announced;
    qint64 m_bodyBytes;
    QByteArray m_first;
    qint64 m_sent = 0;
};

// Caps lowered far below the client's defaults, so each refusal happens after only a few hundred
// kilobytes.
constexpr qint64 kJsonCap = 256 * 1024;
constexpr qint64 kImageCap = 512 * 1024;
// The limit passed as fetchFile's third argument in every file fetch here.
constexpr std::chrono::milliseconds kFileLimit{60000};
constexpr qint64 kEndless = 1LL << 40;

ClientOptions smallCaps() {
    // The two durations fill the first two ClientOptions members, and the caps are then replaced
    // with the small test values.
    ClientOptions o{2s, 20s};
    o.maxReplyBytes = kJsonCap;
    o.maxImageBytes = kImageCap;
    return o;
}

} // namespace

// Registers the enum so that it can serve as a QTest data column.
Q_DECLARE_METATYPE(FloodServer::Framing)

class TestReplyLimits : public QObject {
    Q_OBJECT

private slots:
    void oversizedRepliesAreRefused_data() {
        QTest::addColumn<FloodServer::Framing>("framing");
        QTest::addColumn<qint64>("announced");
        QTest::addColumn<qint64>("bodyBytes");
        QTest::addColumn<bool>("image");
        QTest::addColumn<bool>("refused");
        using F = FloodServer::Framing;
        // Announced too large: refused on the head, before any body is read.
        QTest::newRow("json, length over the cap")
            << F::Length << kJsonCap + 1 << qint64(0) << false << true;
        QTest::newRow("image, length over the cap")
            << F::Length << kImageCap + 1 << qint64(0) << true << true;
        // No size announced: refused once the bytes received pass the cap.
        QTest::newRow("json, endless chunks")
            << F::Chunked << qint64(0) << kEndless << false << true;
        QTest::newRow("json, endless until close")
            << F::UntilClose << qint64(0) << kEndless << false << true;
        QTest::newRow("image, endless chunks")
            << F::Chunked << qint64(0) << kEndless << true << true;
        // An image may be larger than a JSON reply.
        QTest::newRow("image between the caps")
            << F::Length << kJsonCap * 3 / 2 << kJsonCap * 3 / 2 << true << false;
        // Exactly at the cap is still read.
        QTest::newRow("json, exactly the cap")
            << F::Length << kJsonCap << kJsonCap << false << false;
        // A chunked body that totals exactly the cap is accepted too, so the count must exceed the
        // cap, not merely reach it.
        QTest::newRow("json, chunks up to the cap")
            << F::Chunked << qint64(0) << kJsonCap << false << false;
    }

    void oversizedRepliesAreRefused() {
        QFETCH(FloodServer::Framing, framing);
        QFETCH(qint64, announced);
        QFETCH(qint64, bodyBytes);
        QFETCH(bool, image);
        QFETCH(bool, refused);
        // A readable envelope at the start, padded with spaces to the size.
        FloodServer server(framing, announced, bodyBytes, R"({"ok":true,"data":{"member":{}}})");
        APIClient client(server.baseURL(), smallCaps());

        Failure f;
        if (image) {
            const auto outcome = run(
                client.fetchFile(QUrl(server.baseURL() + u"/files/a.jpg"_s), u"t"_s, kFileLimit));
            f = failureOf(outcome);
            if (!refused) {
                QCOMPARE(f.kind, Failure::None);
                // The whole body arrives, padding included.
                QCOMPARE(outcome.value->body.size(), bodyBytes);
            }
        } else {
            f = failureOf(run(client.fetchMe(u"t"_s)));
            if (!refused)
                QCOMPARE(f.kind, Failure::None);
        }
        if (refused) {
            QCOMPARE(f.kind, Failure::Api);
            QCOMPARE(f.code, u"RESPONSE_TOO_LARGE"_s);
            QCOMPARE(f.message, u"服务器响应过大"_s);
            // The refusal keeps the 200 status of the reply it cut off.
            QCOMPARE(f.statusCode, 200);
            // The transfer was cut: past the cap the server only got to fill
            // the socket buffers (a few MB on loopback), not go on for ever.
            QVERIFY2(server.sent() < (image ? kImageCap : kJsonCap) + 32 * 1024 * 1024,
                     qPrintable(QString::number(server.sent())));
        }
    }

    // These rows use the client's default caps rather than smallCaps. The head announces the size
    // but no body follows, so only a refusal on the head can end the call before the short
    // time-outs.
    void defaultCapsRefuseHugeAnnouncements_data() {
        QTest::addColumn<qint64>("announced");
        QTest::addColumn<bool>("image");
        QTest::newRow("json of 50 MB") << 50LL * 1024 * 1024 << false;
        QTest::newRow("image of 1 GB") << 1024LL * 1024 * 1024 << true;
    }

    void defaultCapsRefuseHugeAnnouncements() {
        QFETCH(qint64, announced);
        QFETCH(bool, image);
        FloodServer server(FloodServer::Framing::Length, announced, 0);
        APIClient client(server.baseURL(), quickTimeouts());
        const Failure f = image ? failureOf(run(client.fetchFile(
                                      QUrl(server.baseURL() + u"/files/a.jpg"_s), {}, kFileLimit)))
                                : failureOf(run(client.fetchPhotos(u"t"_s)));
        QCOMPARE(f.code, u"RESPONSE_TOO_LARGE"_s);
    }

    // The two servers differ only in port, so the port alone makes the second one a different
    // origin.
    void imageTokenStaysOnTheServiceOrigin() {
        ScriptedServer service;
        ScriptedServer elsewhere;
        // Each server queues one small image reply, one for each fetch.
        elsewhere.enqueue(Reply(200, "jpeg", "image/jpeg"));
        service.enqueue(Reply(200, "jpeg", "image/jpeg"));
        APIClient client(service.baseURL(), quickTimeouts());
        QCOMPARE(run(client.fetchFile(QUrl(elsewhere.baseURL() + u"/files/a.jpg"_s), u"tok"_s,
                                      kFileLimit))
                     .value->body,
                 QByteArray("jpeg"));
        // The token was supplied, yet it must not reach a server outside the client's base URL.
        QVERIFY(!elsewhere.lastRequest().hasHeader("Authorization"));
        QCOMPARE(
            run(client.fetchFile(QUrl(service.baseURL() + u"/files/a.jpg"_s), u"tok"_s, kFileLimit))
                .value->status,
            200);
        QCOMPARE(service.lastRequest().header("Authorization"), QByteArray("Bearer tok"));
    }
};

QTEST_GUILESS_MAIN(TestReplyLimits)
#include "tst_reply_limits.moc"
