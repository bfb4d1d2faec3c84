#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <stdexcept>

namespace quillory::cli {

// Bad usage: the message is printed with the usage text, exit status 2.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const QString &message)
        : std::runtime_error(message.toStdString()) {}
};

// A command line split into positional words and "--name value" options.
struct ParsedArgs {
    QStringList positionals;
    QMap<QString, QString> options;
    QStringList flags; // options without a value, such as --show-token

    QString option(const QString &name, const QString &fallback = {}) const {
        return options.value(name, fallback);
    }
    bool has(const QString &name) const { return options.contains(name); }
};

// Runs quillory-cli with the arguments after the program name; returns the
// exit status. Output goes to `out`, diagnostics to `err`.
int run(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace quillory::cli
