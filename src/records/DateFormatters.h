#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

namespace quillory {

// A date formatter with one fixed pattern in the zh_CN locale and the
// device's time zone.
class DateFormatter {
public:
    DateFormatter(QString pattern);

    QString format(const QDateTime &moment) const;
    QString format(QDate date) const;
    // Strict: the whole text must match the pattern.
    std::optional<QDate> parseDate(const QString &text) const;

    const QString &pattern() const { return m_pattern; }

private:
    QString m_pattern;
    QLocale m_locale;
};

namespace dates {

// Created once, on first use, and shared for the life of the process.
const DateFormatter &ymd();   // "yyyy-MM-dd"
const DateFormatter &ymdHM(); // "yyyy-MM-dd HH:mm"

} // namespace dates

} // namespace quillory
