#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QList>
#include <QString>

#include <optional>

namespace quillory {

// What a record needs to know about where it came from: photo addresses that
// are paths are made absolute against the service's base URL.
struct ReadContext {
    QString baseURL; // without a trailing "/"
};

// Reads a record from its JSON value. Absent only when the value itself is not
// usable for that record (normally: not a JSON object); members never fail.
// Every record type specialises this in its own header.
template <class T>
std::optional<T> readRecord(const QJsonValue &value, const ReadContext &ctx = {});

// A nested record member: absent when missing, null, not an object or unreadable.
template <class T>
std::optional<T> readNested(const QJsonObject &o, QLatin1StringView key, const ReadContext &ctx) {
    const QJsonValue v = o.value(key);
    if (!v.isObject())
        return std::nullopt;
    return readRecord<T>(v, ctx);
}

// A nested record member that must be an object when present: the outer
// optional is absent when the member makes the whole payload unreadable.
template <class T>
std::optional<std::optional<T>> readStrictNested(const QJsonObject &o, QLatin1StringView key,
                                                 const ReadContext &ctx) {
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::optional<T>{};
    if (!v.isObject())
        return std::nullopt;
    auto record = readRecord<T>(v, ctx);
    if (!record)
        return std::nullopt;
    return std::optional<T>{std::move(*record)};
}

// A list of records: absent when missing, null, not a list, or when any
// element is not an object (a partial list is never returned).
template <class T>
std::optional<QList<T>> readList(const QJsonObject &o, QLatin1StringView key,
                                 const ReadContext &ctx) {
    const QJsonValue v = o.value(key);
    if (!v.isArray())
        return std::nullopt;
    const QJsonArray array = v.toArray();
    QList<T> out;
    out.reserve(array.size());
    for (const QJsonValue element : array) {
        if (!element.isObject())
            return std::nullopt;
        auto record = readRecord<T>(element, ctx);
        if (!record)
            return std::nullopt;
        out.append(std::move(*record));
    }
    return out;
}

} // namespace quillory
