/*
 * Builds the service context from the configuration, then, before any listener exists, deletes
 * photo files that no photo row names and drops dead sessions. start() creates the front end and a
 * listener, gives the listener its body limits and early refusals from the front end, and binds
 * the two together. port(), baseUrl() and openConnections() report their zero defaults until
 * start() succeeds. Teardown clears the listener pointer and the front end before the context they
 * both use goes.
 */
#include "DevService.h"

#include "Connections.h"
#include "Context.h"
#include "HttpFrontend.h"

#include <QSet>

#include <algorithm>
#include <stdexcept>

#include <sys/resource.h>

namespace quillory::dev {

using namespace Qt::StringLiterals;

DevService::DevService(ServiceConfig config)
    : m_ctx(std::make_unique<ServiceContext>(std::move(config))) {
    // Both columns go into the set, so each photo keeps its file and its thumbnail.
    QSet<QString> referenced;
    Sql q(m_ctx->db, u"SELECT file_name, thumb_name FROM photos"_s);
    q.exec();
    while (q.next()) {
        referenced.insert(q.value(0).toString());
        referenced.insert(q.value(1).toString());
    }
    m_ctx->files.sweep(referenced);
    // Expired and revoked sessions are of no further use; on a full disk
    // they wait for the next start.
    try {
        Sql(m_ctx->db, u"DELETE FROM sessions WHERE revoked = 1 OR expires_at <= ?"_s)
            .bind(m_ctx->now().toMSecsSinceEpoch())
            .exec();
    } catch (const DatabaseError &e) {
        // Any other database error leaves the constructor, so no service is built.
        if (!e.diskFull())
            throw;
    }
}

DevService::~DevService() {
    // The listener goes before the data it serves.
    m_listener = nullptr;
    m_http.reset();
}

void DevService::start() {
    m_http = std::make_unique<HttpFrontend>(*m_ctx);
    // HttpFrontend::answer adds the same 1 MiB of slack, so with a 10 MiB photo limit, bodies of
    // up to 11 MiB get through.
    const qint64 uploadLimit = m_ctx->config.maxUploadBytes + 1024 * 1024;
    const qint64 jsonLimit = m_ctx->config.maxJsonBytes;
    HttpFrontend *http = m_http.get();
    ConnectionRules rules;
    rules.maxConnections = m_ctx->config.maxConnections;
    rules.headerTimeout = m_ctx->config.headerTimeout;
    rules.keepAliveTimeout = m_ctx->config.keepAliveTimeout;
    rules.stallTimeout = m_ctx->config.stallTimeout;
    // Descriptors are left over for the database, the photo files and the
    // listener; past the process's limit accepting would fail in a busy loop.
    if (rlimit files{}; getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY)
        rules.maxConnections = std::min(
            rules.maxConnections, std::max(8, int(std::min<rlim_t>(files.rlim_cur, 1 << 20)) - 64));
    auto *tcp = new Listener(
        rules,
        [uploadLimit, jsonLimit](const QByteArray &method, const QByteArray &path) {
            return method == "POST" && path == "/api/admin/photos" ? uploadLimit : jsonLimit;
        },
        [http](int status) { return http->earlyRefusal(status); });
    // The listener is deleted here because it was never bound. The front end is dropped so that a
    // later start() begins afresh.
    if (!tcp->listen(m_ctx->config.address, m_ctx->config.port)) {
        const QString why = tcp->errorString();
        delete tcp;
        m_http.reset();
        throw std::runtime_error(
            (u"cannot listen on %1:%2: %3"_s.arg(m_ctx->config.address.toString())
                 .arg(m_ctx->config.port)
                 .arg(why))
                .toStdString());
    }
    m_port = tcp->serverPort();
    m_http->bind(tcp);
    m_listener = tcp;
}

int DevService::openConnections() const {
    return m_listener ? m_listener->openConnections() : 0;
}

quint16 DevService::port() const {
    return m_port;
}

QString DevService::baseUrl() const {
    QHostAddress host = m_ctx->config.address;
    if (host == QHostAddress::Any || host == QHostAddress::AnyIPv4)
        host = QHostAddress(QHostAddress::LocalHost);
    const QString text = host.protocol() == QAbstractSocket::IPv6Protocol
                             ? u"["_s + host.toString() + u"]"_s
                             : host.toString();
    return u"http://%1:%2"_s.arg(text).arg(m_port);
}

ServiceContext &DevService::context() {
    return *m_ctx;
}

void DevService::setQuirks(bool on) {
    m_ctx->quirks = on;
}

} // namespace quillory::dev
