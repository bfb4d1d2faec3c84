#include "Flexible.h"

#include <QUuid>

#include <charconv>
#include <cmath>
#include <limits>

namespace quillory {

namespace {

// 2^63 as a double: the first value past the signed 64-bit range.
constexpr double kInt64Limit = 9223372036854775808.0;

// A JSON number read as a signed 64-bit whole value, if it is one. Integers
// are kept exactly by the JSON parser; only literals written with a fraction
// or an exponent arrive as doubles.
std::optional<qint64> wholeNumber(const QJsonValue &value) {
    const qint64 a = value.toInteger(0);
    if (a != 0 || value.toInteger(1) == 0)
        return a;
    return std::nullopt;
}

// Whole value, else the integral part truncated toward zero when that fits.
std::optional<qint64> truncatedNumber(const QJsonValue &value) {
    if (auto whole = wholeNumber(value))
        return whole;
    const double t = std::trunc(value.toDouble());
    if (std::isfinite(t) && t >= -kInt64Limit && t < kInt64Limit)
        return static_cast<qint64>(t);
    return std::nullopt;
}

} // namespace

std::optional<qint64> parseInt64(QStringView text) {
    if (text.isEmpty())
        return std::nullopt;
    bool negative = false;
    qsizetype i = 0;
    if (text[0] == u'+' || text[0] == u'-') {
        negative = text[0] == u'-';
        i = 1;
    }
    if (i == text.size())
        return std::nullopt;
    // Accumulate as a negative number so that the minimum value fits.
    qint64 acc = 0;
    constexpr qint64 minValue = std::numeric_limits<qint64>::min();
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        if (acc < (minValue + digit) / 10)
            return std::nullopt;
        acc = acc * 10 - digit;
    }
    if (!negative) {
        if (acc == minValue)
            return std::nullopt;
        return -acc;
    }
    return acc;
}

std::optional<double> parseDouble(QStringView text) {
    if (text.isEmpty())
        return std::nullopt;
    // Only plain ASCII can form a number; anything else fails outright.
    QByteArray ascii;
    ascii.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return std::nullopt;
        ascii.append(char(c.unicode()));
    }
    const char *begin = ascii.constData();
    const char *end = begin + ascii.size();
    const char *start = begin;
    if (*start == '+') {
        ++start;
        if (start == end || *start == '-' || *start == '+')
            return std::nullopt;
    }
    double result = 0;
    const auto [ptr, ec] = std::from_chars(start, end, result, std::chars_format::general);
    if (ptr != end)
        return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        // Overflow reads as an infinity and underflow as zero, as strtod does.
        const bool negative = *start == '-';
        const bool tiny = std::strtod(start, nullptr) == 0.0;
        if (tiny)
            return negative ? -0.0 : 0.0;
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    }
    if (ec != std::errc())
        return std::nullopt;
    return result;
}

OptString flexibleString(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        if (auto n = truncatedNumber(value))
            return QString::number(*n);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<qint64> flexibleInt64(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::Double:
        return truncatedNumber(value);
    case QJsonValue::String:
        return parseInt64(value.toString());
    default:
        return std::nullopt;
    }
}

std::optional<double> flexibleDouble(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::Double:
        return value.toDouble();
    case QJsonValue::String:
        return parseDouble(value.toString());
    default:
        return std::nullopt;
    }
}

std::optional<bool> flexibleBool(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double:
        if (auto n = wholeNumber(value))
            return *n != 0;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

OptString decodeFlexibleString(const QJsonObject &object, QLatin1StringView key) {
    return flexibleString(object.value(key));
}

std::optional<qint64> decodeFlexibleInt64(const QJsonObject &object, QLatin1StringView key) {
    return flexibleInt64(object.value(key));
}

std::optional<double> decodeFlexibleDouble(const QJsonObject &object, QLatin1StringView key) {
    return flexibleDouble(object.value(key));
}

std::optional<bool> decodeFlexibleBool(const QJsonObject &object, QLatin1StringView key) {
    return flexibleBool(object.value(key));
}

QString newRecordId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace quillory
