#pragma once

#include <QTcpServer>

#include <functional>

namespace quillory::dev {

// A TCP server that reads each request's head before the HTTP layer buffers
// its body. A body announced larger than its route allows is answered at once
// with a refusal and thrown away as it arrives, so an oversized upload never
// sits in memory. Bodies without a Content-Length (chunked) are refused too.
class BodyLimitServer : public QTcpServer {
    Q_OBJECT
public:
    // The largest body accepted for a request line's method and path.
    using LimitFor = std::function<qint64(const QByteArray &method, const QByteArray &path)>;
    // The complete HTTP reply (status line, headers, body) for a refusal status.
    using RefusalFor = std::function<QByteArray(int status)>;

    BodyLimitServer(LimitFor limit, RefusalFor refusal, QObject *parent = nullptr);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    LimitFor m_limit;
    RefusalFor m_refusal;
};

} // namespace quillory::dev
