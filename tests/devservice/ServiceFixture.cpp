/*
 * Wraps a DevService for tests. It sets up a configuration with a clock the test can move, starts
 * the service, and can restart it on the same data folder. It creates accounts and signs in
 * through the APIClient. It also sends requests in three ways, each blocking in a nested event
 * loop until a RawReply is built. raw and download go through QNetworkAccessManager and the shared
 * finish helper. wire writes bytes on a plain socket and parses the reply itself.
 */
#include "ServiceFixture.h"

#include "ImageBytes.h"

#include "devservice/Accounts.h"
#include "devservice/Context.h"

#include <QEventLoop>
#include <QImage>
#include <QJsonDocument>
#include <QLinearGradient>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QTcpSocket>
#include <QTimer>

namespace quillory::test {

using namespace Qt::StringLiterals;

ServiceFixture::ServiceFixture(std::function<void(dev::ServiceConfig &)> adjust)
    : m_now(std::make_shared<QDateTime>(QDateTime::currentDateTimeUtc())) {
    if (!m_dir.isValid())
        qFatal("no temporary folder");
    m_config.dataDir = m_dir.path();
    // Port 0 asks for any free port; baseUrl and port later read back the one the service got.
    m_config.port = 0;
    m_config.logRequests = false;
    // A low iteration count keeps hashing quick, and the accounts test reads this 1000 back from
    // the database.
    m_config.passwordIterations = 1000;
    // Room for a delete's journal is all a test needs.
    m_config.reserveBytes = 64 * 1024;
    // The lambda holds its own copy of the shared pointer, so advanceClock's changes are what the
    // service reads, and the same clock survives restart.
    m_config.clock = [now = m_now] { return *now; };
    // adjust runs after the defaults and before the start, so it can override any of them, for
    // example tokenLifetime.
    if (adjust)
        adjust(m_config);
    startService();
}

ServiceFixture::~ServiceFixture() {
    // The client goes first, then the service, the reverse of the order startService creates them
    // in.
    m_client.reset();
    m_service.reset();
}

void ServiceFixture::startService() {
    m_service = std::make_unique<dev::DevService>(m_config);
    m_service->start();
    // The client takes the service's base URL as read after start.
    m_client = std::make_unique<APIClient>(m_service->baseUrl());
}

// m_config is reused, including the data folder and the shared clock, so stored data and the
// current time carry over to the new service.
void ServiceFixture::restart() {
    m_client.reset();
    m_service.reset();
    startService();
}

qint64 ServiceFixture::addAccount(const QString &account, const QString &password,
                                  const QString &nickname, const QString &space) {
    return dev::createAccount(m_service->context(),
                              dev::NewAccount{account, password, nickname, space});
}

QString ServiceFixture::signIn(const QString &account, const QString &password) {
    // Only the token is kept. A refusal comes out of await as the rethrown exception.
    return await(m_client->login(account, password)).token;
}

namespace {

ServiceFixture::RawReply finish(QNetworkReply *reply) {
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that finished before the connection was made would leave exec waiting for a signal
    // already sent, so the loop runs only while it is unfinished.
    if (!reply->isFinished())
        loop.exec();
    ServiceFixture::RawReply out;
    // With no HTTP status, for instance on a transport failure, the invalid attribute reads as 0.
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.body = reply->readAll();
    out.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    // An empty object when the body is not a JSON object.
    out.json = QJsonDocument::fromJson(out.body).object();
    reply->deleteLater();
    return out;
}

} // namespace

ServiceFixture::RawReply ServiceFixture::raw(const QByteArray &method, const QString &path,
                                             const QByteArray &body, const QString &token,
                                             const QByteArray &contentType) {
    QNetworkAccessManager network;
    // fromEncoded takes the path bytes as already encoded, so they are not percent-encoded a
    // second time.
    QNetworkRequest request(QUrl::fromEncoded(baseUrl().toLatin1() + path.toLatin1()));
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toLatin1());
    // Content-Type is sent only with a non-empty body.
    if (!body.isEmpty())
        request.setRawHeader("Content-Type", contentType);
    // sendCustomRequest accepts any method name, including ones APIClient never sends.
    return finish(network.sendCustomRequest(request, method, body));
}

ServiceFixture::RawReply ServiceFixture::wire(const QByteArray &requestBytes) {
    QTcpSocket socket;
    QByteArray received;
    QEventLoop loop;
    // The request bytes are written as soon as the connection is up.
    QObject::connect(&socket, &QTcpSocket::connected, [&] { socket.write(requestBytes); });
    // Done once the head and the body it announces are in (the server may
    // keep the connection open whatever the request asked).
    const auto complete = [&] {
        const qsizetype split = received.indexOf("\r\n\r\n");
        if (split < 0)
            return false;
        qint64 length = 0;
        // The header name is matched without regard to case. mid(15) skips the 15 characters of
        // "content-length:". With no such header the length stays 0, and the head alone completes
        // the reply.
        for (const QByteArray &line : received.left(split).split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        // Example: if the blank line starts at 100, the body starts at 104, and with
        // Content-Length 5 the reply is complete once 109 bytes are in.
        return received.size() - split - 4 >= length;
    };
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] {
        received += socket.readAll();
        if (complete())
            loop.quit();
    });
    // Only a bound for a broken service; a healthy one answers at once.
    QTimer::singleShot(30'000, &loop, &QEventLoop::quit);
    // Disconnect, error and the timeout all end the wait, so the loop cannot outlive the
    // connection.
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), m_service->port());
    loop.exec();
    // Picks up any bytes that came in after the last readyRead, because the loop may have ended on
    // disconnect, error or timeout.
    received += socket.readAll();

    RawReply out;
    const qsizetype split = received.indexOf("\r\n\r\n");
    const QByteArray head = received.left(split);
    // The status is the second space-separated word of the status line, so "HTTP/1.1 200 OK" gives
    // 200. If no blank line arrived, head is empty, the status is 0 and the body is empty.
    out.status = head.split(' ').value(1).toInt();
    out.body = split < 0 ? QByteArray() : received.mid(split + 4);
    out.json = QJsonDocument::fromJson(out.body).object();
    return out;
}

ServiceFixture::RawReply ServiceFixture::download(const QString &url, const QString &token) {
    QNetworkAccessManager network;
    QNetworkRequest request{QUrl(url)};
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toLatin1());
    return finish(network.get(request));
}

// Each pixel gets a colour along the diagonal gradient. painter.end() finishes the fill before the
// image is encoded.
QByteArray makeJpeg(int width, int height, int quality) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(0x20, 0x60, 0xA0));
    gradient.setColorAt(1, QColor(0xF0, 0xC0, 0x40));
    painter.fillRect(image.rect(), gradient);
    painter.end();
    return testimages::encoded(image, "jpeg", quality);
}

} // namespace quillory::test
