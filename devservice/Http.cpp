/*
 * Helpers that turn bad input into thrown Refusals: fixed 400, 404 and 507 answers, a strict
 * JSON-object parser, typed member readers and a parser for numeric ids in a path. The optional
 * readers treat an absent member and JSON null alike as not given. Any other wrong type is
 * refused, and the refusal names the member.
 */
#include "Http.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

namespace quillory::dev {

using namespace Qt::StringLiterals;

namespace refuse {

void badArgument(const QString &key) {
    throw Refusal(400, u"INVALID_ARGUMENT"_s, u"请求参数 %1 缺失或类型错误"_s.arg(key));
}

void notFound(const QString &code, const QString &message) {
    throw Refusal(404, code, message);
}

} // namespace refuse

// Returned rather than thrown, so HttpFrontend::guarded can build the reply after catching a
// disk-full database error.
Refusal diskFullRefusal() {
    return Refusal(507, u"DISK_FULL"_s, u"存储空间不足"_s);
}

void refuseDiskFull() {
    throw diskFullRefusal();
}

QJsonObject parseJsonObject(const QByteArray &body) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        throw Refusal(400, u"INVALID_JSON"_s, u"请求内容不是有效的 JSON"_s);
    if (!doc.isObject())
        throw Refusal(400, u"INVALID_JSON"_s, u"请求内容应为 JSON 对象"_s);
    return doc.object();
}

QString requireString(const QJsonObject &o, const QString &key) {
    const QJsonValue v = o.value(key);
    if (!v.isString())
        refuse::badArgument(key);
    return v.toString();
}

std::optional<QString> optionalString(const QJsonObject &o, const QString &key) {
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isString())
        refuse::badArgument(key);
    return v.toString();
}

std::optional<bool> optionalBool(const QJsonObject &o, const QString &key) {
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isBool())
        refuse::badArgument(key);
    return v.toBool();
}

std::optional<double> optionalNumber(const QJsonObject &o, const QString &key) {
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    // Any JSON number passes, integers included.
    if (!v.isDouble())
        refuse::badArgument(key);
    return v.toDouble();
}

std::optional<qint64> parseId(const QString &segment) {
    // At most 18 digits always fits in qint64. Refusing a leading zero rules out 0 and gives each
    // id one spelling, so "007" is refused.
    if (segment.isEmpty() || segment.size() > 18 || segment.front() == u'0')
        return std::nullopt;
    for (const QChar c : segment)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    return segment.toLongLong();
}

} // namespace quillory::dev
