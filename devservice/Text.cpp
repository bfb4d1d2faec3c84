/*
 * Text helpers for member input: trimming Unicode white space from both ends by code point,
 * counting and cutting by grapheme, and a UTF-8 byte cap that throws a Refusal.
 */
#include "Text.h"

#include "Http.h"

#include <QTextBoundaryFinder>

namespace quillory::dev {

using namespace Qt::StringLiterals;

QString trimmed(const QString &s) {
    qsizetype begin = 0;
    qsizetype end = s.size();
    // Walk by code points so a white-space character outside the BMP is seen too.
    while (begin < end) {
        // A high surrogate with no following unit is read as a lone unit; it is not white space,
        // so the loop stops there.
        const char32_t c = s.at(begin).isHighSurrogate() && begin + 1 < end
                               ? QChar::surrogateToUcs4(s.at(begin), s.at(begin + 1))
                               : s.at(begin).unicode();
        if (!QChar::isSpace(c))
            break;
        // The step is two units for a character outside the BMP, so the walk never lands inside a
        // pair.
        begin += c > 0xFFFF ? 2 : 1;
    }
    while (end > begin) {
        // Going backward, a pair is a low surrogate at end-1 with a high surrogate at end-2, both
        // at or after begin.
        const bool pair =
            end - 2 >= begin && s.at(end - 1).isLowSurrogate() && s.at(end - 2).isHighSurrogate();
        const char32_t c =
            pair ? QChar::surrogateToUcs4(s.at(end - 2), s.at(end - 1)) : s.at(end - 1).unicode();
        if (!QChar::isSpace(c))
            break;
        end -= pair ? 2 : 1;
    }
    return s.mid(begin, end - begin);
}

qsizetype graphemeCount(const QString &s) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s);
    qsizetype count = 0;
    // Each call moves to the end of the next grapheme, so "e" followed by a combining accent
    // counts as 1.
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString firstGraphemes(const QString &s, qsizetype n) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s);
    qsizetype end = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype next = finder.toNextBoundary();
        if (next == -1)
            break;
        end = next;
    }
    // If n is larger than the count, the whole string is returned; if n is 0, the result is empty.
    return s.left(end);
}

void checkTextBytes(const QString &s, qsizetype maxBytes, const QString &label) {
    // A UTF-16 unit is at most three UTF-8 bytes: most texts need no encoding.
    if (s.size() * 3 <= maxBytes || s.toUtf8().size() <= maxBytes)
        return;
    throw Refusal(400, u"TEXT_TOO_LONG"_s,
                  u"%1过长（最多 %2 字节），请缩短后重试"_s.arg(label).arg(maxBytes));
}

} // namespace quillory::dev
