#pragma once

#include "Config.h"

#include <QString>

#include <memory>

namespace quillory::dev {

struct ServiceContext;
class HttpFrontend;
class Listener;

// The reference service: one data folder, one HTTP listener, all requests
// answered on the thread that started it (one at a time, so every change is
// seen whole by the next request; transactions keep multi-step changes whole
// against a second process on the same folder).
class DevService {
public:
    // Opens (or creates) the data folder and sweeps files no row refers to.
    // Throws std::runtime_error when the folder or database cannot be used.
    explicit DevService(ServiceConfig config);
    ~DevService();
    DevService(const DevService &) = delete;
    DevService &operator=(const DevService &) = delete;

    // Starts listening; throws std::runtime_error when the address is taken.
    void start();

    quint16 port() const;
    // Connections open now (0 before start).
    int openConnections() const;
    // "http://127.0.0.1:8765"
    QString baseUrl() const;

    ServiceContext &context();
    void setQuirks(bool on);

private:
    std::unique_ptr<ServiceContext> m_ctx;
    std::unique_ptr<HttpFrontend> m_http;
    Listener *m_listener = nullptr; // owned by m_http
    quint16 m_port = 0;
};

} // namespace quillory::dev
