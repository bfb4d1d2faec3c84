#pragma once

#include "devservice/Config.h"
#include "devservice/DevService.h"
#include "service/APIClient.h"

#include <QCoroTask>
#include <QEventLoop>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace quillory::test {

// A reference service on a free loopback port with a temporary data folder,
// a clock the test moves, cheap password hashing, and a client pointed at it.
class ServiceFixture {
public:
    static constexpr const char *kPassword = "secret-1";

    explicit ServiceFixture(std::function<void(dev::ServiceConfig &)> adjust = {});
    ~ServiceFixture();

    dev::DevService &service() { return *m_service; }
    APIClient &client() { return *m_client; }
    QString baseUrl() const { return m_service->baseUrl(); }
    QString dataDir() const { return m_dir.path(); }

    // Stops the service and starts a new one on the same data folder.
    void restart();
    void advanceClock(qint64 seconds) { *m_now = m_now->addSecs(seconds); }

    qint64 addAccount(const QString &account,
                      const QString &password = QString::fromLatin1(kPassword),
                      const QString &nickname = {}, const QString &space = {});
    QString signIn(const QString &account,
                   const QString &password = QString::fromLatin1(kPassword));

    struct RawReply {
        int status = 0;
        QJsonObject json; // empty when the body is not a JSON object
        QByteArray body;
        QByteArray contentType;
    };
    // A request the client could not produce, sent as it is.
    RawReply raw(const QByteArray &method, const QString &path, const QByteArray &body = {},
                 const QString &token = {}, const QByteArray &contentType = "application/json");
    // Exactly these bytes on a fresh connection (the request should say
    // "Connection: close"); for paths a URL class would normalise.
    RawReply wire(const QByteArray &requestBytes);
    // GET of a URL (absolute), with or without the bearer token.
    RawReply download(const QString &url, const QString &token = {});

private:
    void startService();

    QTemporaryDir m_dir;
    dev::ServiceConfig m_config;
    std::shared_ptr<QDateTime> m_now;
    std::unique_ptr<dev::DevService> m_service;
    std::unique_ptr<APIClient> m_client;
};

// A JPEG of the given size: a diagonal gradient, so it is not trivially small.
QByteArray makeJpeg(int width, int height, int quality = 85);

// Runs a task to its end in a nested event loop and returns its result or
// rethrows its exception. (QCoro::waitFor of QCoro 0.8 never returns when the
// task throws.)
template <class T> T await(QCoro::Task<T> task) {
    QEventLoop loop;
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    const auto runner = [&]() -> QCoro::Task<> {
        try {
            result.emplace(co_await std::move(task));
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    const QCoro::Task<> running = runner();
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

inline void await(QCoro::Task<> task) {
    const auto wrapped = [](QCoro::Task<> t) -> QCoro::Task<bool> {
        co_await std::move(t);
        co_return true;
    };
    await(wrapped(std::move(task)));
}

// Runs a call that must be refused and returns the refusal.
template <class T> std::optional<APIError> refusalOf(QCoro::Task<T> task) {
    try {
        await(std::move(task));
    } catch (const APIError &e) {
        return e;
    }
    return std::nullopt;
}

} // namespace quillory::test

// Checks that an awaited call fails with this code and status.
#define QUILLORY_EXPECT_REFUSAL(task, expectedCode, expectedStatus)                                \
    do {                                                                                           \
        const std::optional<quillory::APIError> refusal_ = quillory::test::refusalOf(task);        \
        QVERIFY2(refusal_.has_value(), "the call was not refused");                                \
        QCOMPARE(refusal_->code, QStringLiteral(expectedCode));                                    \
        QCOMPARE(refusal_->statusCode, expectedStatus);                                            \
        QVERIFY(!refusal_->message.isEmpty());                                                     \
    } while (false)
