#pragma once

#include <QVariant>

#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QString>

#include <optional>

namespace quillory {

using OptString = std::optional<QString>;

// An optional value as QML sees it: undefined when absent.
template <class T> QVariant optionalVariant(const std::optional<T> &value) {
    return value ? QVariant::fromValue(*value) : QVariant();
}

// Lenient readers for one member of a service object. The service is loose
// about JSON types, so none of these ever fails: a missing, null or mistyped
// member simply reads as absent.
OptString decodeFlexibleString(const QJsonObject &object, QLatin1StringView key);
std::optional<qint64> decodeFlexibleInt64(const QJsonObject &object, QLatin1StringView key);
std::optional<double> decodeFlexibleDouble(const QJsonObject &object, QLatin1StringView key);
std::optional<bool> decodeFlexibleBool(const QJsonObject &object, QLatin1StringView key);

// The same rules applied to a value rather than an object member.
OptString flexibleString(const QJsonValue &value);
std::optional<qint64> flexibleInt64(const QJsonValue &value);
std::optional<double> flexibleDouble(const QJsonValue &value);
std::optional<bool> flexibleBool(const QJsonValue &value);

// Strict text parsers used by the readers (exposed for tests).
std::optional<qint64> parseInt64(QStringView text);
std::optional<double> parseDouble(QStringView text);

// The upper-case hyphenated text of a fresh random UUID, the stand-in id of
// records the service sent without one.
QString newRecordId();

// A service-given id, or a fresh one when the service sent none.
inline QString idOrNew(OptString id) {
    return id ? std::move(*id) : newRecordId();
}

} // namespace quillory
