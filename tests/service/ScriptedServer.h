#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

// A loopback HTTP/1.1 server for transport tests: it records every request
// exactly as it arrived and answers from a script, one entry per request.
class ScriptedServer : public QObject {
    Q_OBJECT

public:
    struct Request {
        QByteArray method;
        QByteArray target; // the request target as sent, percent-encoding intact
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;

        // The value of a header (names compared case-insensitively); null when absent.
        QByteArray header(const QByteArray &name) const;
        bool hasHeader(const QByteArray &name) const { return !header(name).isNull(); }
    };

    struct Reply {
        enum class Mode {
            Complete,     // status line, headers, whole body
            CloseMidBody, // announces a longer body than it sends, then closes
            NeverAnswer,  // reads the request and stays silent
        };
        using Headers = QList<QPair<QByteArray, QByteArray>>;

        Reply(int status_ = 200, QByteArray body_ = {},
              QByteArray contentType_ = "application/json", Headers extraHeaders_ = {},
              Mode mode_ = Mode::Complete, int delayMs_ = 0)
            : status(status_)
            , body(std::move(body_))
            , contentType(std::move(contentType_))
            , extraHeaders(std::move(extraHeaders_))
            , mode(mode_)
            , delayMs(delayMs_) {}

        int status;
        QByteArray body;
        QByteArray contentType;
        Headers extraHeaders;
        Mode mode;
        int delayMs; // the answer waits this long after the request arrived

        Reply delayed(int ms) const {
            Reply r = *this;
            r.delayMs = ms;
            return r;
        }

        static Reply json(int status, const QByteArray &body) { return {status, body}; }
        static Reply redirect(int status, const QByteArray &location) {
            return {status, {}, "text/plain", {{"Location", location}}};
        }
    };

    explicit ScriptedServer(QObject *parent = nullptr);

    void enqueue(const Reply &reply) { m_script.append(reply); }
    // A standing answer for one "METHOD /target": used for every such request,
    // before the queue is consulted.
    void route(const QByteArray &methodAndTarget, const Reply &reply) {
        m_routes.insert(methodAndTarget, reply);
    }
    void unroute(const QByteArray &methodAndTarget) { m_routes.remove(methodAndTarget); }
    // Requests seen for one "METHOD /target".
    qsizetype count(const QByteArray &methodAndTarget) const;
    // The base URL of this server ("http://127.0.0.1:PORT").
    QString baseURL() const;
    const QList<Request> &requests() const { return m_requests; }
    Request lastRequest() const { return m_requests.isEmpty() ? Request{} : m_requests.last(); }
    // The latest request for one "METHOD /target".
    Request lastRequest(const QByteArray &methodAndTarget) const {
        for (auto it = m_requests.crbegin(); it != m_requests.crend(); ++it)
            if (it->method + ' ' + it->target == methodAndTarget)
                return *it;
        return {};
    }

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const Request &request);
    static void send(QTcpSocket *socket, const Reply &reply);

    QList<Reply> m_script;
    QHash<QByteArray, Reply> m_routes;
    QList<Request> m_requests;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QTcpServer m_server; // last: its sockets still reach the members above while it closes
};
