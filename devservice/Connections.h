#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

class QTcpSocket;

namespace quillory::dev {

struct ConnectionRules {
    int maxConnections = 512;
    std::chrono::milliseconds headerTimeout{10'000};
    std::chrono::milliseconds keepAliveTimeout{15'000};
    std::chrono::milliseconds stallTimeout{30'000};
};

// One accepted connection, followed byte by byte in front of the HTTP layer.
// It reads each request's head before the body is buffered (an oversized or
// chunked body is refused at once and thrown away as it arrives), keeps the
// connection's timers, and sends the replies in request order, closing the
// connection after a reply when the request asked for it (HTTP/1.0 or
// "Connection: close").
class Connection : public QObject {
    Q_OBJECT
public:
    using LimitFor = std::function<qint64(const QByteArray &method, const QByteArray &path)>;
    using RefusalFor = std::function<QByteArray(int status)>;

    Connection(QTcpSocket *socket, const LimitFor &limit, const RefusalFor &refusal);

    // The connection of a socket the listener accepted; null for any other.
    static Connection *of(QTcpSocket *socket);

    // A place in the reply order, taken when the HTTP layer hands over a
    // complete request.
    struct Ticket {
        quint64 id = 0;
        bool closeAfter = false;
    };
    Ticket takeRequest();
    // The complete reply bytes for a ticket. Replies go out in ticket order,
    // whatever order they are finished in.
    void deliver(const Ticket &ticket, const QByteArray &bytes);

    enum class Phase {
        Idle,    // nothing received since the last reply (or since opening)
        Head,    // part of a request head
        Body,    // a head, part of its body
        Busy,    // a request being answered or a reply being written
        Closing, // refused or asked to close: only the last bytes go out
    };
    Phase phase() const;
    // When the connection entered its phase (ms of the listener's clock).
    qint64 phaseSince() const { return m_phaseSince; }
    // Closes the connection if one of its timers ran out.
    void checkTimers(qint64 nowMs, const ConnectionRules &rules);
    void close();

private:
    void inspect();
    void refuse(int status, qint64 stillToCome);
    void drain();
    void answer();
    void flush();
    void enter(Phase phase);
    qint64 now() const;

    QTcpSocket *m_socket;
    LimitFor m_limit;
    RefusalFor m_refusal;
    QMetaObject::Connection m_reading;
    QByteArray m_head;
    qint64 m_bodyLeft = 0;
    bool m_bodyCloses = false;
    qint64 m_drainLeft = 0;
    QByteArray m_refusalBytes;

    Phase m_phase = Phase::Idle;
    qint64 m_phaseSince = 0;
    qint64 m_lastProgress = 0;
    bool m_servedOne = false;

    struct Slot {
        Slot(quint64 id_, bool closeAfter_, bool taken_ = false)
            : id(id_)
            , closeAfter(closeAfter_)
            , taken(taken_) {}
        quint64 id;
        bool closeAfter;
        bool taken;
        std::optional<QByteArray> bytes;
    };
    QList<Slot> m_slots;
    quint64 m_nextId = 1;
    bool m_closeQueued = false;
};

// The TCP listener of the service. It owns every accepted socket, so it is
// where connections are bounded: the timers of each connection, and a cap on
// how many are open at once (the oldest idle ones make room first, then the
// oldest unfinished heads; a newcomer is turned away only when every
// connection is busy).
class Listener : public QTcpServer {
    Q_OBJECT
public:
    Listener(ConnectionRules rules, Connection::LimitFor limit, Connection::RefusalFor refusal,
             QObject *parent = nullptr);

    int openConnections() const;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void sweep();
    bool makeRoom();

    ConnectionRules m_rules;
    Connection::LimitFor m_limit;
    Connection::RefusalFor m_refusal;
    QList<QPointer<Connection>> m_connections;
    QTimer m_sweep;
};

// The monotonic clock of connection timers, in milliseconds.
qint64 connectionClockMs();

} // namespace quillory::dev
