#include "DateFormatters.h"

#include <cmath>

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

namespace DateFormatters {

const DateFormatter &ymd() {
    static const DateFormatter formatter(u"yyyy-MM-dd"_s);
    return formatter;
}

const DateFormatter &ymdHM() {
    static const DateFormatter formatter(u"yyyy-MM-dd HH:mm"_s);
    return formatter;
}

QString formatBytes(qint64 bytes) {
    constexpr qint64 KB = 1024;
    constexpr qint64 MB = KB * 1024;
    constexpr qint64 GB = MB * 1024;
    if (bytes < KB)
        return QString::number(bytes) + u" B"_s;
    if (bytes < MB)
        return QString::number(qint64(std::round(double(bytes) / KB))) + u" KB"_s;
    if (bytes < GB)
        return QString::asprintf("%.1f MB", double(bytes) / MB);
    return QString::asprintf("%.1f GB", double(bytes) / GB);
}

} // namespace DateFormatters

} // namespace quillory
