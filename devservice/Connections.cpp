/*
 * Watches each accepted TCP socket ahead of the HTTP layer and bounds what it may cost. Listener
 * accepts the socket, attaches a Connection as its child and only then hands the socket on, so
 * Connection::inspect peeks at each chunk before the HTTP layer reads it, parsing request heads
 * and counting body bytes. Each complete request becomes a slot: the HTTP layer claims slots in
 * order with takeRequest, hands replies back with deliver, and flush writes them in slot order. A
 * periodic sweep on one shared monotonic clock closes connections whose phase timer ran out, and
 * makeRoom frees a place when the cap is reached.
 */
#include "Connections.h"

#include <QTcpSocket>

#include <algorithm>

namespace quillory::dev {

namespace {

// The longest head accepted, terminator excluded; anything longer gets 431 and its body is never
// read.
constexpr qsizetype kMaxHeadBytes = 64 * 1024;
// Past this, draining is not worth the wait: answer and drop the connection.
constexpr qint64 kMaxDrainBytes = 512LL * 1024 * 1024;

// Holds only what inspect needs to frame the body and decide whether the connection closes; every
// other header is ignored.
struct RequestHead {
    QByteArray method;
    QByteArray path;
    qint64 contentLength = 0; // -1 when malformed or announced twice differently
    bool chunked = false;
    bool closeAfter = false;
};

// "close" among the comma-separated tokens of a Connection header.
bool asksToClose(const QByteArray &value) {
    // Tokens are trimmed and compared without case, so "keep-alive, Close" gives true.
    const QList<QByteArray> tokens = value.split(',');
    return std::any_of(tokens.begin(), tokens.end(), [](const QByteArray &t) {
        return t.trimmed().compare("close", Qt::CaseInsensitive) == 0;
    });
}

RequestHead parseHead(const QByteArray &head) {
    RequestHead h;
    // Lines are split on LF alone and each is trimmed, which removes the CR, so CRLF and bare-LF
    // heads parse the same way.
    const QList<QByteArray> lines = head.split('\n');
    // A missing part reads as empty, so a request line without a version sets closeAfter.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    h.method = requestLine.value(0);
    h.path = requestLine.value(1);
    // The query is cut off so that the upload limit is looked up by path alone.
    if (const qsizetype q = h.path.indexOf('?'); q >= 0)
        h.path.truncate(q);
    // HTTP/1.0 keeps no connection open here, whatever it asks for.
    h.closeAfter = requestLine.value(2) != "HTTP/1.1";
    bool lengthSeen = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        // The first length lands in the else branch, because contentLength is still 0. Repeating
        // the same value keeps it, and a different one gives -1, which then sticks. For example,
        // 10 twice keeps 10, and 10 then 12 gives -1.
        if (name == "content-length") {
            bool ok = false;
            const qint64 n = value.toLongLong(&ok);
            const qint64 length = ok && n >= 0 ? n : -1;
            // Two different lengths: a proxy in front may frame the body
            // differently from this server, so neither is believed.
            if (lengthSeen && length != h.contentLength)
                h.contentLength = -1;
            else if (h.contentLength >= 0)
                h.contentLength = length;
            lengthSeen = true;
        } else if (name == "transfer-encoding") {
            // Any Transfer-Encoding value counts, so inspect refuses the request with 411 instead
            // of framing an encoded body.
            h.chunked = true;
        } else if (name == "connection" && asksToClose(value)) {
            h.closeAfter = true;
        }
    }
    return h;
}

} // namespace

// One QElapsedTimer, started on the first call, gives every connection and the sweep the same
// monotonic milliseconds, unaffected by wall-clock changes or the service's own clock.
qint64 connectionClockMs() {
    static const QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

// The socket is the QObject parent, so deleting the socket deletes its Connection, and the
// listener's QPointer to it turns null.
Connection::Connection(QTcpSocket *socket, const LimitFor &limit, const RefusalFor &refusal)
    : QObject(socket)
    , m_socket(socket)
    , m_limit(limit)
    , m_refusal(refusal) {
    m_phaseSince = m_lastProgress = now();
    // Kept as a handle so that flush and close can cut just this read watch.
    m_reading = connect(socket, &QIODevice::readyRead, this, &Connection::inspect);
    // A reply leaves in pieces. Once no slot is pending and nothing is unsent, a Busy connection
    // becomes Idle and its keep-alive timer starts.
    connect(socket, &QIODevice::bytesWritten, this, [this] {
        m_lastProgress = now();
        if (m_slots.isEmpty() && m_socket->bytesToWrite() == 0 && m_phase == Phase::Busy)
            enter(Phase::Idle);
    });
}

// Looks only at direct children, which is where the constructor places the Connection.
Connection *Connection::of(QTcpSocket *socket) {
    return socket ? socket->findChild<Connection *>(QString(), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

qint64 Connection::now() const {
    return connectionClockMs();
}

// Re-entering the current phase keeps m_phaseSince, so a Busy connection that takes another
// pipelined request keeps its original start time.
void Connection::enter(Phase phase) {
    if (m_phase == phase)
        return;
    m_phase = phase;
    m_phaseSince = now();
}

Connection::Phase Connection::phase() const {
    return m_phase;
}

// peek leaves the bytes in the socket for the HTTP layer; this pass only tracks framing. One chunk
// may hold the end of a body, several pipelined heads and bodies, or part of a head.
void Connection::inspect() {
    m_lastProgress = now();
    const QByteArray chunk = m_socket->peek(m_socket->bytesAvailable());
    qsizetype pos = 0;
    while (pos < chunk.size()) {
        // Body bytes are skipped. When the last one arrives, the request is complete and gets its
        // slot in reply order.
        if (m_bodyLeft > 0) {
            const qint64 take = std::min<qint64>(m_bodyLeft, chunk.size() - pos);
            m_bodyLeft -= take;
            pos += take;
            if (m_bodyLeft == 0) {
                m_slots.append(Slot{m_nextId++, m_bodyCloses});
                enter(Phase::Busy);
            }
            continue;
        }
        if (m_head.isEmpty()) {
            // Blank lines between requests are skipped. Only an Idle connection enters Head, so a
            // pipelined request behind one still being answered leaves the phase at Busy.
            while (pos < chunk.size() && (chunk[pos] == '\r' || chunk[pos] == '\n'))
                ++pos;
            if (pos == chunk.size())
                break;
            if (m_phase == Phase::Idle)
                enter(Phase::Head);
        }
        const qsizetype before = m_head.size();
        // Starting three bytes back finds a terminator split across chunks, such as a head ending
        // in CR LF CR followed by a chunk that starts with LF.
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
        // Advances by the head bytes this chunk supplied. With 10 bytes held before and the
        // terminator at 20, the head ends at 24 and pos moves 14.
        pos += end + 4 - before;
        const RequestHead h = parseHead(m_head.left(end));
        m_head.clear();
        if (h.chunked)
            return refuse(411, 0);
        if (h.contentLength < 0)
            return refuse(400, 0);
        // The second argument is the rest of the body still on its way. With a 30 MB length and
        // 1000 body bytes already in this chunk, 30 MB minus 1000 bytes are drained before the 413
        // goes out.
        if (h.contentLength > m_limit(h.method, h.path))
            return refuse(413, h.contentLength - (chunk.size() - pos));
        if (h.contentLength > 0) {
            m_bodyLeft = h.contentLength;
            m_bodyCloses = h.closeAfter;
            // Stays Busy while earlier requests are still being answered, so the Body stall timer
            // applies only when nothing else is pending.
            if (m_phase != Phase::Busy)
                enter(Phase::Body);
        } else {
            // A request without a body is complete at its head.
            m_slots.append(Slot{m_nextId++, h.closeAfter});
            enter(Phase::Busy);
        }
    }
}

// inspect makes slots in arrival order, and the HTTP layer hands requests over in that same order,
// so the first untaken slot is this request's place.
Connection::Ticket Connection::takeRequest() {
    for (Slot &s : m_slots) {
        if (!s.taken) {
            s.taken = true;
            return Ticket{s.id, s.closeAfter};
        }
    }
    // The HTTP layer saw a request this guard did not count: answer it anyway.
    m_slots.append(Slot{m_nextId++, false, true});
    enter(Phase::Busy);
    return Ticket{m_slots.back().id, false};
}

void Connection::deliver(const Ticket &ticket, const QByteArray &bytes) {
    for (Slot &s : m_slots) {
        if (s.id == ticket.id) {
            s.bytes = bytes;
            break;
        }
    }
    // From now on Idle is timed by keepAliveTimeout instead of headerTimeout.
    m_servedOne = true;
    flush();
}

void Connection::flush() {
    // Stops at the first slot whose reply is not ready, so a fast reply waits behind a slower
    // earlier one.
    while (!m_closeQueued && !m_slots.isEmpty() && m_slots.front().bytes) {
        const Slot s = m_slots.takeFirst();
        m_socket->write(*s.bytes);
        m_lastProgress = now();
        // Later slots are dropped and reading stops, since nothing after a closing reply is
        // answered. m_closeQueued keeps later deliveries from being written.
        if (s.closeAfter) {
            m_closeQueued = true;
            m_slots.clear();
            enter(Phase::Closing);
            disconnect(m_reading);
            m_socket->disconnectFromHost();
            return;
        }
    }
    // Goes Idle only when nothing is pending in either direction; otherwise the bytesWritten
    // handler or the next head moves the phase on.
    if (m_slots.isEmpty() && m_socket->bytesToWrite() == 0 && m_bodyLeft == 0 && m_head.isEmpty())
        enter(Phase::Idle);
}

// Takes the connection away from the HTTP layer, discards the rest of the
// body and then answers, so the client reads the refusal instead of a reset.
void Connection::refuse(int status, qint64 stillToCome) {
    // Disconnects every readyRead receiver, the HTTP layer's included, so the HTTP layer never
    // sees the refused request.
    disconnect(m_socket, &QIODevice::readyRead, nullptr, nullptr);
    enter(Phase::Closing);
    m_refusalBytes = m_refusal(status);
    // Throws away what is already buffered; stillToCome already excludes those bytes.
    m_socket->readAll();
    m_drainLeft = std::max<qint64>(stillToCome, 0);
    // With nothing left to read, or too much to wait for, the refusal goes out at once.
    if (m_drainLeft == 0 || m_drainLeft > kMaxDrainBytes)
        return answer();
    connect(m_socket, &QIODevice::readyRead, this, &Connection::drain);
}

void Connection::drain() {
    m_lastProgress = now();
    // Reads until the announced body has arrived. Closing's stall timer ends a client that stops
    // sending partway through.
    m_drainLeft -= m_socket->readAll().size();
    if (m_drainLeft <= 0)
        answer();
}

void Connection::answer() {
    // Removes drain, so bytes arriving later are left unread; disconnectFromHost closes once the
    // refusal has been written.
    disconnect(m_socket, &QIODevice::readyRead, this, nullptr);
    m_socket->write(m_refusalBytes);
    m_socket->disconnectFromHost();
}

void Connection::checkTimers(qint64 nowMs, const ConnectionRules &rules) {
    // Head and Idle are timed from entering the phase, while Body, Busy and Closing are timed from
    // the last byte that moved in either direction.
    const qint64 inPhase = nowMs - m_phaseSince;
    const qint64 still = nowMs - m_lastProgress;
    bool expired = false;
    switch (m_phase) {
    case Phase::Idle:
        expired = inPhase > (m_servedOne ? rules.keepAliveTimeout : rules.headerTimeout).count();
        break;
    case Phase::Head:
        expired = inPhase > rules.headerTimeout.count();
        break;
    case Phase::Body:
        expired = still > rules.stallTimeout.count();
        break;
    case Phase::Busy:
        // A reply the peer does not read; the service's own work has no timer.
        expired = m_socket->bytesToWrite() > 0 && still > rules.stallTimeout.count();
        break;
    case Phase::Closing:
        // Covers both a drain that stalls and a last reply the peer stops reading.
        expired = still > rules.stallTimeout.count();
        break;
    }
    // The HTTP layer drops every signal of a socket whose request it cannot
    // parse and leaves it open: nothing would ever close it.
    const bool orphaned = m_phase != Phase::Closing && !m_reading;
    if (expired || orphaned)
        close();
}

void Connection::close() {
    QTcpSocket *socket = m_socket;
    enter(Phase::Closing);
    disconnect(m_reading);
    // abort drops unsent bytes at once. deleteLater defers deletion of the socket, which also
    // destroys this Connection, so callers may still use it until control returns to the event
    // loop.
    socket->abort();
    socket->deleteLater();
}

Listener::Listener(ConnectionRules rules, Connection::LimitFor limit,
                   Connection::RefusalFor refusal, QObject *parent)
    : QTcpServer(parent)
    , m_rules(rules)
    , m_limit(std::move(limit))
    , m_refusal(std::move(refusal)) {
    // Sweeps four times per shortest timeout, kept between 20 ms and 1 s. With the defaults, 10000
    // / 4 = 2500, which is clamped to 1000.
    const auto shortest =
        std::min({m_rules.headerTimeout, m_rules.keepAliveTimeout, m_rules.stallTimeout});
    m_sweep.setInterval(std::clamp<qint64>(shortest.count() / 4, 20, 1000));
    connect(&m_sweep, &QTimer::timeout, this, &Listener::sweep);
    m_sweep.start();
}

int Listener::openConnections() const {
    return int(std::count_if(m_connections.begin(), m_connections.end(),
                             [](const QPointer<Connection> &c) {
                                 // Closing connections are not counted, so a close frees a place
                                 // at once even though its socket is deleted later.
                                 return c && c->phase() != Connection::Phase::Closing;
                             }));
}

void Listener::sweep() {
    const qint64 now = connectionClockMs();
    // Drops the pointers of connections whose sockets have been deleted.
    m_connections.removeAll(nullptr);
    // Loops over a copy, so the stored list may change while connections are checked.
    const QList<QPointer<Connection>> all = m_connections;
    for (const QPointer<Connection> &c : all)
        if (c)
            c->checkTimers(now, m_rules);
}

// Closes the oldest idle connection, else the oldest unfinished head.
bool Listener::makeRoom() {
    // Idle is tried before Head, so a connection partway through a head is closed only when none
    // is idle. Body, Busy and Closing are never chosen.
    for (const Connection::Phase wanted : {Connection::Phase::Idle, Connection::Phase::Head}) {
        Connection *oldest = nullptr;
        for (const QPointer<Connection> &c : std::as_const(m_connections))
            if (c && c->phase() == wanted && (!oldest || c->phaseSince() < oldest->phaseSince()))
                oldest = c;
        if (oldest) {
            oldest->close();
            return true;
        }
    }
    return false;
}

void Listener::incomingConnection(qintptr descriptor) {
    // The listener is the socket's parent, so it owns every accepted socket.
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    m_connections.removeAll(nullptr);
    // At the cap, makeRoom must close a connection first; that connection's Closing phase lowers
    // the count at once.
    if (openConnections() >= m_rules.maxConnections && !makeRoom()) {
        // Every connection is working: the newcomer waits its turn elsewhere.
        socket->abort();
        delete socket;
        return;
    }
    // Connected before the HTTP layer sees the socket, so the connection
    // reads every chunk first.
    m_connections.append(new Connection(socket, m_limit, m_refusal));
    // Queued for nextPendingConnection only after the Connection is attached.
    addPendingConnection(socket);
}

} // namespace quillory::dev
