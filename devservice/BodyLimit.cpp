/*
 * Watches each accepted socket ahead of the HTTP layer by peeking at its bytes, without reading
 * them. Per connection it collects the request head, skips the declared body and moves on to the
 * next head. A chunked body, a bad Content-Length, an oversized head or a body over the route's
 * limit makes the guard take the socket over. It then discards the rest, writes the refusal reply
 * and closes. BodyLimitServer attaches one guard before queuing each socket, so the guard's
 * handler is connected first.
 */
#include "BodyLimit.h"

#include <QTcpSocket>
#include <QTimer>

namespace quillory::dev {

namespace {

// A head over 64 KiB is refused with 431.
constexpr qsizetype kMaxHeadBytes = 64 * 1024;
// Past this, draining is not worth the wait: answer and drop the connection.
constexpr qint64 kMaxDrainBytes = 512LL * 1024 * 1024;
constexpr int kDrainTimeoutMs = 60'000;

struct RequestHead {
    QByteArray method;
    QByteArray path;
    qint64 contentLength = 0; // -1 when the header is malformed
    bool chunked = false;
};

// Only the request line and two headers are read. The query string is cut so limits match on path
// alone. Any Transfer-Encoding header, whatever its value, marks the request chunked.
RequestHead parseHead(const QByteArray &head) {
    RequestHead h;
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    h.method = requestLine.value(0);
    h.path = requestLine.value(1);
    if (const qsizetype q = h.path.indexOf('?'); q >= 0)
        h.path.truncate(q);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            bool ok = false;
            const qint64 n = value.toLongLong(&ok);
            // A non-numeric or negative value gives -1, which is refused with 400. When the header
            // repeats, the last value wins.
            h.contentLength = ok && n >= 0 ? n : -1;
        } else if (name == "transfer-encoding") {
            h.chunked = true;
        }
    }
    return h;
}

// Follows one connection's requests head by head, counting body bytes
// without consuming anything the HTTP layer reads after it.
class ConnectionGuard : public QObject {
public:
    // Parented to the socket, so the guard is destroyed with the connection.
    ConnectionGuard(QTcpSocket *socket, const BodyLimitServer::LimitFor &limit,
                    const BodyLimitServer::RefusalFor &refusal)
        : QObject(socket)
        , m_socket(socket)
        , m_limit(limit)
        , m_refusal(refusal) {
        connect(socket, &QIODevice::readyRead, this, &ConnectionGuard::inspect);
    }

private:
    // Every peeked byte is treated as unseen. This relies on the later-connected reader having
    // consumed the bytes seen on earlier calls.
    void inspect() {
        const QByteArray chunk = m_socket->peek(m_socket->bytesAvailable());
        qsizetype pos = 0;
        while (pos < chunk.size()) {
            // Inside a body, up to m_bodyLeft bytes are skipped. For example, 100 left and 40 here
            // leaves 60 for the next call.
            if (m_bodyLeft > 0) {
                const qint64 take = std::min<qint64>(m_bodyLeft, chunk.size() - pos);
                m_bodyLeft -= take;
                pos += take;
                continue;
            }
            // Stray CR and LF between requests are skipped so they do not start a head.
            if (m_head.isEmpty()) {
                while (pos < chunk.size() && (chunk[pos] == '\r' || chunk[pos] == '\n'))
                    ++pos;
                if (pos == chunk.size())
                    break;
            }
            const qsizetype before = m_head.size();
            // Searching from 3 bytes back finds a terminator split across chunks, such as "\r\n"
            // ending one chunk and "\r\n" opening the next.
            const qsizetype searchFrom = std::max<qsizetype>(0, before - 3);
            m_head.append(chunk.constData() + pos, chunk.size() - pos);
            const qsizetype end = m_head.indexOf("\r\n\r\n", searchFrom);
            if (end < 0) {
                if (m_head.size() > kMaxHeadBytes)
                    return refuse(431, 0);
                break;
            }
            if (end > kMaxHeadBytes)
                return refuse(431, 0);
            // end is an offset in m_head, which already held `before` bytes. For example,
            // before=10 and end=12 advance pos by 6.
            pos += end + 4 - before;
            const RequestHead h = parseHead(m_head.left(end));
            m_head.clear();
            if (h.chunked)
                return refuse(411, 0);
            if (h.contentLength < 0)
                return refuse(400, 0);
            // The drain count is the declared length less the body bytes already in this chunk.
            // For example, a length of 1000 with 200 present leaves 800.
            if (h.contentLength > m_limit(h.method, h.path))
                return refuse(413, h.contentLength - (chunk.size() - pos));
            m_bodyLeft = h.contentLength;
        }
    }

    // Takes the connection away from the HTTP layer, discards the rest of the
    // body and then answers, so the client reads the refusal instead of a reset.
    void refuse(int status, qint64 stillToCome) {
        // Every readyRead receiver is cut, the HTTP layer's included, so it sees nothing more on
        // this socket.
        disconnect(m_socket, &QIODevice::readyRead, nullptr, nullptr);
        m_reply = m_refusal(status);
        // Drops the bytes that were so far only peeked.
        m_socket->readAll();
        m_drainLeft = std::max<qint64>(stillToCome, 0);
        // With nothing left, or more than 512 MiB left, it answers at once. Otherwise it drains,
        // and aborts if 60 s pass first.
        if (m_drainLeft == 0 || m_drainLeft > kMaxDrainBytes)
            return answer();
        connect(m_socket, &QIODevice::readyRead, this, &ConnectionGuard::drain);
        QTimer::singleShot(kDrainTimeoutMs, this, [this] { m_socket->abort(); });
    }

    void drain() {
        m_drainLeft -= m_socket->readAll().size();
        if (m_drainLeft <= 0)
            answer();
    }

    // disconnectFromHost waits until the written reply has been sent before closing.
    void answer() {
        disconnect(m_socket, &QIODevice::readyRead, this, nullptr);
        m_socket->write(m_reply);
        m_socket->disconnectFromHost();
    }

    QTcpSocket *m_socket;
    BodyLimitServer::LimitFor m_limit;
    BodyLimitServer::RefusalFor m_refusal;
    QByteArray m_head;
    qint64 m_bodyLeft = 0;
    qint64 m_drainLeft = 0;
    QByteArray m_reply;
};

} // namespace

BodyLimitServer::BodyLimitServer(LimitFor limit, RefusalFor refusal, QObject *parent)
    : QTcpServer(parent)
    , m_limit(std::move(limit))
    , m_refusal(std::move(refusal)) {}

void BodyLimitServer::incomingConnection(qintptr descriptor) {
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    // Connected before the HTTP layer sees the socket, so the guard reads
    // every chunk first.
    new ConnectionGuard(socket, m_limit, m_refusal);
    addPendingConnection(socket);
}

} // namespace quillory::dev
