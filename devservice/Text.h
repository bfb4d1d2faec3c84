#pragma once

#include <QString>

namespace quillory::dev {

// Removes Unicode white space and line breaks from both ends.
QString trimmed(const QString &s);

// Counts and cuts in user-perceived characters, so a limit of 20 means what a
// member sees, whatever the number of code units behind an emoji.
qsizetype graphemeCount(const QString &s);
QString firstGraphemes(const QString &s, qsizetype n);

// Refuses (400 TEXT_TOO_LONG) a text whose UTF-8 form exceeds maxBytes. Done
// before any count of characters: one letter with a million combining marks
// is one character, and must not be stored or walked through.
void checkTextBytes(const QString &s, qsizetype maxBytes, const QString &label);

} // namespace quillory::dev
