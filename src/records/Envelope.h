#pragma once

#include "Flexible.h"
#include "JsonWriter.h"
#include "Reading.h"

#include <QByteArray>

namespace quillory {

// The payload of operations whose reply carries nothing the client uses.
struct EmptyData {
    bool operator==(const EmptyData &) const = default;
};

template <>
inline std::optional<EmptyData> readRecord<EmptyData>(const QJsonValue &, const ReadContext &) {
    return EmptyData{};
}

inline void write(JsonWriter &w, const EmptyData &) {
    w.beginObject();
    w.endObject();
}

// The one reply envelope {ok, data, code, message}.
template <class T> struct APIEnvelope {
    bool ok = false;
    std::optional<T> data;
    OptString code;
    OptString message;
};

// The top-level object of a reply body; absent when the body is not JSON or
// its top level is not an object.
std::optional<QJsonObject> parseEnvelopeObject(const QByteArray &body);

template <class T> APIEnvelope<T> readEnvelope(const QJsonObject &o, const ReadContext &ctx = {}) {
    APIEnvelope<T> env;
    env.ok = decodeFlexibleBool(o, QLatin1StringView("ok")).value_or(false);
    const QJsonValue data = o.value(QLatin1StringView("data"));
    if (!data.isUndefined())
        env.data = (data.isNull() && !std::is_same_v<T, EmptyData>) ? std::nullopt
                                                                    : readRecord<T>(data, ctx);
    env.code = decodeFlexibleString(o, QLatin1StringView("code"));
    env.message = decodeFlexibleString(o, QLatin1StringView("message"));
    return env;
}

template <class T>
std::optional<APIEnvelope<T>> readEnvelope(const QByteArray &body, const ReadContext &ctx = {}) {
    const auto object = parseEnvelopeObject(body);
    if (!object)
        return std::nullopt;
    return readEnvelope<T>(*object, ctx);
}

} // namespace quillory
