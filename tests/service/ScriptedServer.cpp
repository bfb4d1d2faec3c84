/*
 * Runs the scripted loopback server. Each accepted socket gets its own byte buffer, and complete
 * HTTP requests are cut from that buffer, recorded and answered one at a time. A reply comes from
 * a standing route for the request's method and target if there is one, otherwise from the front
 * of the queue, otherwise from a fallback 599 reply with an empty object. Every reply that is sent
 * announces Connection: close and then disconnects.
 */
#include "ScriptedServer.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

ScriptedServer::ScriptedServer(QObject *parent)
    : QObject(parent) {
    connect(&m_server, &QTcpServer::newConnection, this, &ScriptedServer::onNewConnection);
    // Port 0 lets the system pick a free port, which baseURL reads back.
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        qFatal("scripted server cannot listen");
}

QString ScriptedServer::baseURL() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

QByteArray ScriptedServer::Request::header(const QByteArray &name) const {
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value.isNull() ? QByteArray("") : value;
    return {};
}

void ScriptedServer::onNewConnection() {
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // The buffer entry is dropped on disconnect, so a later socket that reuses the same
            // pointer does not inherit stale bytes.
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void ScriptedServer::onReadyRead(QTcpSocket *socket) {
    QByteArray &buffer = m_buffers[socket];
    buffer.append(socket->readAll());
    // The loop handles several requests arriving in one read. It returns once the headers or the
    // body are not all in yet, leaving those bytes in the buffer for the next readyRead.
    for (;;) {
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        Request request;
        const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
        request.method = requestLine.value(0);
        request.target = requestLine.value(1);
        qsizetype contentLength = 0;
        // Lines are split on the newline and trimmed, which also strips the carriage return from
        // each one.
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            request.headers.append({name, value});
            if (name.compare("content-length", Qt::CaseInsensitive) == 0)
                contentLength = value.toLongLong();
        }
        // For example, headers ending at offset 100 with Content-Length 10 need 114 buffered
        // bytes: 100 bytes of headers, the 4-byte blank line, then the 10-byte body.
        const qsizetype total = headerEnd + 4 + contentLength;
        if (buffer.size() < total)
            return;
        request.body = buffer.mid(headerEnd + 4, contentLength);
        buffer.remove(0, total);
        m_requests.append(request);
        answer(socket, request);
    }
}

qsizetype ScriptedServer::count(const QByteArray &methodAndTarget) const {
    return std::count_if(m_requests.begin(), m_requests.end(), [&](const Request &r) {
        return r.method + ' ' + r.target == methodAndTarget;
    });
}

void ScriptedServer::answer(QTcpSocket *socket, const Request &request) {
    const QByteArray key = request.method + ' ' + request.target;
    // A routed answer is copied from the hash, so it leaves the queue untouched.
    Reply reply = m_routes.contains(key) ? m_routes.value(key)
                  : m_script.isEmpty()   ? Reply::json(599, "{}")
                                         : m_script.takeFirst();
    if (reply.mode == Reply::Mode::NeverAnswer)
        return;
    if (reply.delayMs > 0) {
        // The guard becomes null if the socket is deleted during the delay, so a client that has
        // gone away is not written to.
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(reply.delayMs, this, [guard, reply] {
            if (guard)
                send(guard, reply);
        });
        return;
    }
    send(socket, reply);
}

void ScriptedServer::send(QTcpSocket *socket, const Reply &reply) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Scripted\r\n";
    out += "Content-Type: " + reply.contentType + "\r\n";
    // CloseMidBody announces 100 bytes more than it writes and then disconnects, so the client
    // sees a body cut short.
    const qsizetype announced =
        reply.body.size() + (reply.mode == Reply::Mode::CloseMidBody ? 100 : 0);
    out += "Content-Length: " + QByteArray::number(announced) + "\r\n";
    for (const auto &[name, value] : reply.extraHeaders)
        out += name + ": " + value + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += reply.body;
    socket->write(out);
    socket->flush();
    socket->disconnectFromHost();
}
