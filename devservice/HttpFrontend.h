#pragma once

#include "Context.h"
#include "Router.h"

#include <QAbstractHttpServer>

namespace quillory::dev {

// Turns each parsed request into a routed call and its reply into bytes.
// Every failure becomes an envelope: unknown routes, refusals, database
// errors and anything a handler throws.
class HttpFrontend : public QAbstractHttpServer {
    Q_OBJECT
public:
    HttpFrontend(ServiceContext &ctx, QObject *parent = nullptr);

    // The complete HTTP reply sent for a body refused before it was read.
    QByteArray earlyRefusal(int status) const;

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    Reply answer(const QHttpServerRequest &request, QString &routeForLog);
    Reply refusalReply(int status, const QString &code, const QString &message) const;

    ServiceContext &m_ctx;
    Router m_router;
};

} // namespace quillory::dev
