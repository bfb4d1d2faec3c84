#pragma once

#include "Context.h"
#include "Router.h"

#include <QAbstractHttpServer>
#include <QElapsedTimer>
#include <QThreadPool>

namespace quillory::dev {

// Turns each parsed request into a routed call and its reply into bytes.
// Every failure becomes an envelope: unknown routes, refusals, database
// errors and anything a handler throws.
class HttpFrontend : public QAbstractHttpServer {
    Q_OBJECT
public:
    HttpFrontend(ServiceContext &ctx, QObject *parent = nullptr);
    // Waits for work still running on the worker threads.
    ~HttpFrontend() override;

    // The complete HTTP reply sent for a body refused before it was read.
    QByteArray earlyRefusal(int status) const;

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    Reply answer(const QHttpServerRequest &request, QString &routeForLog);
    // Runs a handler step, turning whatever it throws into a refusal reply.
    Reply guarded(const QString &route, const std::function<Reply()> &step);
    Reply refusalReply(int status, const QString &code, const QString &message) const;
    QByteArray serialize(const Reply &reply, bool closeAfter) const;
    void logRequest(QHttpServerRequest::Method method, const QString &route, int status,
                    const QElapsedTimer &timer) const;

    ServiceContext &m_ctx;
    Router m_router;
    // Password hashing; fewer threads than cores, so the requests of
    // everybody else keep a core however many sign-ins arrive.
    QThreadPool m_workers;
};

} // namespace quillory::dev
