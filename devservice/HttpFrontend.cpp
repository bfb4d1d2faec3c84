/*
 * Answers each request on the service's thread. The path is matched against the routes the four
 * route groups register, the body size is checked again, and a Call is built and its handler run.
 * The reply is then serialized and handed to the connection with the ticket taken on arrival. A
 * reply carrying offThread work runs that work in a small thread pool and queues its finishing
 * step back to this object. There, guarded turns anything thrown into a refusal envelope, just as
 * for direct handlers.
 */
#include "HttpFrontend.h"

#include "Accounts.h"
#include "Call.h"
#include "Connections.h"
#include "Photos.h"
#include "Teams.h"
#include "Watermarks.h"

#include <QElapsedTimer>
#include <QMetaEnum>
#include <QPointer>
#include <QTcpSocket>
#include <QThread>

#include <cstdio>

namespace quillory::dev {

using namespace Qt::StringLiterals;

namespace {

const char *reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 409:
        return "Conflict";
    case 411:
        return "Length Required";
    case 413:
        return "Payload Too Large";
    case 415:
        return "Unsupported Media Type";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 507:
        return "Insufficient Storage";
    default:
        // Example: 201 reads "OK", and 422 reads "Error".
        return status >= 200 && status < 300 ? "OK" : "Error";
    }
}

} // namespace

HttpFrontend::HttpFrontend(ServiceContext &ctx, QObject *parent)
    : QAbstractHttpServer(parent)
    , m_ctx(ctx) {
    addAccountRoutes(m_router);
    addPhotoRoutes(m_router);
    addWatermarkRoutes(m_router);
    addTeamRoutes(m_router);
    // Example: eight ideal threads give four workers, and one gives one.
    m_workers.setMaxThreadCount(std::max(1, QThread::idealThreadCount() / 2));
}

HttpFrontend::~HttpFrontend() {
    // Workers post their results to this object: none may still be running
    // once it is gone.
    m_workers.waitForDone();
}

QByteArray HttpFrontend::earlyRefusal(int status) const {
    QString code = u"BAD_REQUEST"_s;
    QString message = u"请求格式错误"_s;
    if (status == 413) {
        code = u"PAYLOAD_TOO_LARGE"_s;
        // Shown in whole megabytes by integer division, so a 10 MiB limit shows as 10.
        message = u"请求内容过大（照片不能超过 %1 MB）"_s.arg(m_ctx.config.maxUploadBytes /
                                                              (1024 * 1024));
    } else if (status == 411) {
        code = u"LENGTH_REQUIRED"_s;
        message = u"请求需要注明内容长度"_s;
    } else if (status == 431) {
        code = u"HEADERS_TOO_LARGE"_s;
        message = u"请求头过大"_s;
    }
    Reply reply;
    reply.status = status;
    reply.body = Wire(m_ctx).refusal(code, message);
    // Always asks to close the connection, as the refused body was never read.
    return serialize(reply, true);
}

QByteArray HttpFrontend::serialize(const Reply &reply, bool closeAfter) const {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' +
                     reasonPhrase(reply.status) + "\r\nContent-Type: " + reply.contentType +
                     "\r\nContent-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    for (const auto &[name, value] : reply.headers)
        out += name + ": " + value + "\r\n";
    if (closeAfter)
        out += "Connection: close\r\n";
    out += "\r\n";
    out += reply.body;
    return out;
}

Reply HttpFrontend::refusalReply(int status, const QString &code, const QString &message) const {
    Reply r;
    r.status = status;
    r.body = Wire(m_ctx).refusal(code, message);
    return r;
}

Reply HttpFrontend::answer(const QHttpServerRequest &request, QString &routeForLog) {
    // The path goes to the router still percent-encoded, as it was sent.
    const QStringList segments = Router::splitPath(request.url().path(QUrl::FullyEncoded).toUtf8());
    const Router::Match match = m_router.match(request.method(), segments);
    if (!match.handler) {
        routeForLog = u"(unrouted)"_s;
        // pathKnown means that some route matches the path under another method.
        return match.pathKnown ? refusalReply(405, u"METHOD_NOT_ALLOWED"_s, u"不支持的请求方法"_s)
                               : refusalReply(404, u"NOT_FOUND"_s, u"接口不存在"_s);
    }
    routeForLog = match.pattern;

    // The guard in front of the HTTP layer stops most oversized bodies; this
    // catches the rest (for instance a body sent without a length).
    const bool upload = match.pattern == "/api/admin/photos"_L1;
    const qint64 limit =
        upload ? m_ctx.config.maxUploadBytes + 1024 * 1024 : m_ctx.config.maxJsonBytes;
    if (request.body().size() > limit)
        return refusalReply(413, u"PAYLOAD_TOO_LARGE"_s, u"请求内容过大"_s);

    return guarded(match.pattern, [&] {
        Call call(m_ctx, request, match.params);
        // The caller is resolved before the handler runs, so anything it refuses ends the request
        // there.
        if (match.access == Access::Member)
            call.caller();
        return (*match.handler)(call);
    });
}

Reply HttpFrontend::guarded(const QString &route, const std::function<Reply()> &step) {
    try {
        return step();
    } catch (const Refusal &r) {
        return refusalReply(r.status, r.code, r.message);
    } catch (const DatabaseError &e) {
        if (e.diskFull()) {
            const Refusal full = diskFullRefusal();
            return refusalReply(full.status, full.code, full.message);
        }
        std::fprintf(stderr, "database error on %s: %s\n", qPrintable(route), e.what());
        return refusalReply(500, u"INTERNAL_ERROR"_s, u"服务内部错误，请稍后重试"_s);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "error on %s: %s\n", qPrintable(route), e.what());
        return refusalReply(500, u"INTERNAL_ERROR"_s, u"服务内部错误，请稍后重试"_s);
    }
}

bool HttpFrontend::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) {
    QElapsedTimer timer;
    timer.start();
    const QHttpServerRequest::Method method = request.method();
    Connection *connection = Connection::of(socket);
    // Without a Connection, a default ticket is used and the reply is written straight to the
    // socket, never closing it.
    const Connection::Ticket ticket = connection ? connection->takeRequest() : Connection::Ticket{};
    QString route;
    Reply reply = answer(request, route);

    if (!reply.offThread) {
        if (connection)
            connection->deliver(ticket, serialize(reply, ticket.closeAfter));
        else
            socket->write(serialize(reply, false));
        logRequest(method, route, reply.status, timer);
        return true;
    }

    // The request object is reused for the connection's next request: the
    // work keeps nothing of it.
    const QPointer<Connection> target(connection);
    m_workers.start(
        [this, work = std::move(reply.offThread), target, ticket, route, method, timer] {
            Finish finish;
            try {
                finish = work();
            } catch (const std::exception &e) {
                const std::string what = e.what();
                // The message is copied out because the exception dies with the catch block.
                // Rethrown inside the finishing step, it reaches guarded on the service's thread
                // and becomes a logged 500.
                finish = [what]() -> Reply { throw std::runtime_error(what); };
            }
            // Queued so that the finishing step, and any service state it touches, runs on this
            // object's thread rather than the worker's.
            QMetaObject::invokeMethod(
                this,
                [this, finish = std::move(finish), target, ticket, route, method, timer] {
                    const Reply done = guarded(route, finish);
                    // A connection closed in the meantime leaves the QPointer null, so the reply
                    // is dropped but still logged.
                    if (target)
                        target->deliver(ticket, serialize(done, ticket.closeAfter));
                    logRequest(method, route, done.status, timer);
                },
                Qt::QueuedConnection);
        });
    return true;
}

void HttpFrontend::logRequest(QHttpServerRequest::Method method, const QString &route, int status,
                              const QElapsedTimer &timer) const {
    if (!m_ctx.config.logRequests)
        return;
    // The route pattern, never the raw path (file names are capabilities),
    // headers or bodies.
    std::fprintf(stderr, "%s %s %d %lld ms\n",
                 QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(method)),
                 qPrintable(route), status, static_cast<long long>(timer.elapsed()));
}

void HttpFrontend::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) {
    // handleRequest answers everything; this only satisfies the interface.
    Q_UNUSED(request);
    // A 404 envelope, sent without Connection: close.
    socket->write(serialize(refusalReply(404, u"NOT_FOUND"_s, u"接口不存在"_s), false));
}

} // namespace quillory::dev
