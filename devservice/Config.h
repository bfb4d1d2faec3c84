#pragma once

#include <QDateTime>
#include <QHostAddress>
#include <QString>

#include <chrono>
#include <functional>

namespace quillory::dev {

// Everything a running service depends on. Tests build one with a temporary
// data folder, port 0, few password iterations and a clock of their own.
struct ServiceConfig {
    static constexpr quint16 kDefaultPort = 8765;
    static constexpr int kDefaultPasswordIterations = 120'000;
    static constexpr qint64 kDefaultQuotaBytes = 50LL * 1024 * 1024;

    QString dataDir;
    QHostAddress address = QHostAddress(QHostAddress::LocalHost);
    quint16 port = kDefaultPort; // 0 picks a free port

    // Answer in the loosest forms the client must still read correctly.
    bool quirks = false;
    // One line per request (method, route, status, time); never bodies or headers.
    bool logRequests = true;

    // PBKDF2-SHA256 rounds for passwords stored from now on; each stored hash
    // keeps its own count, so lowering it never breaks existing accounts.
    int passwordIterations = kDefaultPasswordIterations;
    std::chrono::seconds tokenLifetime{std::chrono::hours(24 * 30)};

    qint64 quotaBytes = kDefaultQuotaBytes;
    qint64 maxUploadBytes = 20LL * 1024 * 1024;
    qint64 maxJsonBytes = 64 * 1024;
    // Kept on disk and given back when the disk fills up (see SpaceReserve).
    qint64 reserveBytes = 4LL * 1024 * 1024;

    // Connections. A request head must arrive within headerTimeout of its
    // first byte (or of the connection opening); a kept-alive connection with
    // nothing to do is closed after keepAliveTimeout; a body or a reply that
    // stops moving for stallTimeout ends the connection. Past maxConnections
    // the oldest idle connections are closed first.
    int maxConnections = 512;
    std::chrono::milliseconds headerTimeout{10'000};
    std::chrono::milliseconds keepAliveTimeout{15'000};
    std::chrono::milliseconds stallTimeout{30'000};

    // The service's notion of now; empty means the system clock (UTC).
    std::function<QDateTime()> clock;

    QDateTime now() const { return clock ? clock() : QDateTime::currentDateTimeUtc(); }
};

} // namespace quillory::dev
