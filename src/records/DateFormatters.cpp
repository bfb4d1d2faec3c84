/*
 * Each formatter pairs one pattern with a fixed zh_CN locale; date-times are moved to the device's
 * local time before rendering, plain dates are rendered as given, and parsing checks validity to
 * return an optional.
 */
#include "DateFormatters.h"

namespace quillory {

using namespace Qt::StringLiterals;

DateFormatter::DateFormatter(QString pattern)
    : m_pattern(std::move(pattern))
    , m_locale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China) {}

QString DateFormatter::format(const QDateTime &moment) const {
    return m_locale.toString(moment.toLocalTime(), m_pattern);
}

QString DateFormatter::format(QDate date) const {
    return m_locale.toString(date, m_pattern);
}

std::optional<QDate> DateFormatter::parseDate(const QString &text) const {
    const QDate date = QDate::fromString(text, m_pattern);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

namespace dates {

const DateFormatter &ymd() {
    // Function-local statics are initialised once even under concurrent first calls, by the
    // language rule.
    static const DateFormatter formatter(u"yyyy-MM-dd"_s);
    return formatter;
}

const DateFormatter &ymdHM() {
    static const DateFormatter formatter(u"yyyy-MM-dd HH:mm"_s);
    return formatter;
}

} // namespace dates

} // namespace quillory
