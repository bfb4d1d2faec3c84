#pragma once

#include <QString>

namespace quillory::dev {

// Removes Unicode white space and line breaks from both ends.
QString trimmed(const QString &s);

// Counts and cuts in user-perceived characters, so a limit of 20 means what a
// member sees, whatever the number of code units behind an emoji.
qsizetype graphemeCount(const QString &s);
QString firstGraphemes(const QString &s, qsizetype n);

} // namespace quillory::dev
