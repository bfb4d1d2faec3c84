/*
 * Turns a reply body into its top-level JSON object, checking both the parse error and that the
 * document is an object.
 */
#include "Envelope.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace quillory {

std::optional<QJsonObject> parseEnvelopeObject(const QByteArray &body) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

} // namespace quillory
