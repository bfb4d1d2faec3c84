#pragma once

#include <QString>

namespace quillory::text {

// Removes Unicode white space and line breaks from both ends.
QString trimmed(const QString &s);

// Counting and cutting work on user-perceived characters (extended grapheme
// clusters), so a flag, a family emoji or a letter with combining accents is one.
qsizetype graphemeCount(const QString &s);
QString firstGraphemes(const QString &s, qsizetype n);
QString lastGraphemes(const QString &s, qsizetype n);
// The n characters that follow the first `skip` ones (fewer at the end of s).
QString midGraphemes(const QString &s, qsizetype skip, qsizetype n);
inline QString firstGrapheme(const QString &s) {
    return firstGraphemes(s, 1);
}

} // namespace quillory::text
