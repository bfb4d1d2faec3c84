#include "HttpFrontend.h"

#include "Accounts.h"
#include "Call.h"
#include "Photos.h"
#include "Teams.h"
#include "Watermarks.h"

#include <QElapsedTimer>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QMetaEnum>
#include <QTcpSocket>

#include <cstdio>

namespace quillory::dev {

using namespace Qt::StringLiterals;

namespace {

const char *reasonPhrase(int status) {
    switch (status) {
    case 400:
        return "Bad Request";
    case 411:
        return "Length Required";
    case 413:
        return "Payload Too Large";
    case 431:
        return "Request Header Fields Too Large";
    default:
        return "Error";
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
}

QByteArray HttpFrontend::earlyRefusal(int status) const {
    QString code = u"BAD_REQUEST"_s;
    QString message = u"请求格式错误"_s;
    if (status == 413) {
        code = u"PAYLOAD_TOO_LARGE"_s;
        message = u"请求内容过大（照片不能超过 %1 MB）"_s.arg(m_ctx.config.maxUploadBytes /
                                                              (1024 * 1024));
    } else if (status == 411) {
        code = u"LENGTH_REQUIRED"_s;
        message = u"请求需要注明内容长度"_s;
    } else if (status == 431) {
        code = u"HEADERS_TOO_LARGE"_s;
        message = u"请求头过大"_s;
    }
    const QByteArray body = Wire(m_ctx).refusal(code, message);
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) +
           "\r\nContent-Type: application/json\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

Reply HttpFrontend::refusalReply(int status, const QString &code, const QString &message) const {
    Reply r;
    r.status = status;
    r.body = Wire(m_ctx).refusal(code, message);
    return r;
}

Reply HttpFrontend::answer(const QHttpServerRequest &request, QString &routeForLog) {
    const QStringList segments = Router::splitPath(request.url().path(QUrl::FullyEncoded).toUtf8());
    const Router::Match match = m_router.match(request.method(), segments);
    if (!match.handler) {
        routeForLog = u"(unrouted)"_s;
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

    try {
        Call call(m_ctx, request, match.params);
        if (match.access == Access::Member)
            call.caller();
        return (*match.handler)(call);
    } catch (const Refusal &r) {
        return refusalReply(r.status, r.code, r.message);
    } catch (const DatabaseError &e) {
        std::fprintf(stderr, "database error on %s: %s\n", qPrintable(match.pattern), e.what());
        return refusalReply(500, u"INTERNAL_ERROR"_s, u"服务内部错误，请稍后重试"_s);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "error on %s: %s\n", qPrintable(match.pattern), e.what());
        return refusalReply(500, u"INTERNAL_ERROR"_s, u"服务内部错误，请稍后重试"_s);
    }
}

bool HttpFrontend::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) {
    QElapsedTimer timer;
    timer.start();
    QString route;
    const Reply reply = answer(request, route);

    QHttpServerResponse response(reply.contentType, reply.body,
                                 static_cast<QHttpServerResponse::StatusCode>(reply.status));
    for (const auto &[name, value] : reply.headers)
        response.addHeader(name, value);
    response.write(makeResponder(request, socket));

    if (m_ctx.config.logRequests) {
        // The route pattern, never the raw path (file names are capabilities),
        // headers or bodies.
        std::fprintf(
            stderr, "%s %s %d %lld ms\n",
            QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(request.method())),
            qPrintable(route), reply.status, static_cast<long long>(timer.elapsed()));
    }
    return true;
}

void HttpFrontend::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) {
    // handleRequest answers everything; this only satisfies the interface.
    QHttpServerResponse response("application/json",
                                 Wire(m_ctx).refusal(u"NOT_FOUND"_s, u"接口不存在"_s),
                                 QHttpServerResponse::StatusCode::NotFound);
    response.write(makeResponder(request, socket));
}

} // namespace quillory::dev
