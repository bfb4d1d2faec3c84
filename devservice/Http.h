#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace quillory::dev {

struct Reply;
// The step that finishes a reply on the service's thread; it may throw a
// Refusal like any handler.
using Finish = std::function<Reply()>;

// One finished HTTP answer, or work to do first.
struct Reply {
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;
    // When set, the answer is not ready: this runs on a worker thread (slow,
    // self-contained work such as password hashing, touching no service
    // state) and returns the step that makes the reply. Other requests are
    // answered meanwhile.
    std::function<Finish()> offThread;
};

// A refusal: thrown anywhere in a handler, answered as {ok:false, code, message}.
class Refusal : public std::exception {
public:
    Refusal(int status, QString code, QString message)
        : status(status)
        , code(std::move(code))
        , message(std::move(message)) {}

    int status;
    QString code;
    QString message;

    const char *what() const noexcept override { return "refusal"; }
};

namespace refuse {
// 400 INVALID_ARGUMENT naming the member that is missing or of the wrong type.
[[noreturn]] void badArgument(const QString &key);
[[noreturn]] void notFound(const QString &code, const QString &message);
} // namespace refuse

// 507 DISK_FULL "存储空间不足": the disk has no room for the change.
[[noreturn]] void refuseDiskFull();
Refusal diskFullRefusal();

namespace refuse {} // namespace refuse

// Reading request bodies strictly: the client sends exact types, so anything
// else is a refusal, not a guess.
QJsonObject parseJsonObject(const QByteArray &body);
QString requireString(const QJsonObject &o, const QString &key);
std::optional<QString> optionalString(const QJsonObject &o, const QString &key);
std::optional<bool> optionalBool(const QJsonObject &o, const QString &key);
std::optional<double> optionalNumber(const QJsonObject &o, const QString &key);

// A positive decimal id from a path segment; anything else is `std::nullopt`.
std::optional<qint64> parseId(const QString &segment);

} // namespace quillory::dev
