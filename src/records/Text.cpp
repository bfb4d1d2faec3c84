#include "Text.h"

#include <QList>
#include <QTextBoundaryFinder>

namespace quillory::text {

QString trimmed(const QString &s) {
    // QString::trimmed strips exactly the QChar::isSpace set: the Unicode
    // separators (Zs, Zl, Zp) plus TAB, LF, VT, FF, CR and NEL.
    return s.trimmed();
}

namespace {

// Offsets (in UTF-16 units) of every grapheme boundary, including 0 and size().
QList<qsizetype> boundaries(const QString &s) {
    QList<qsizetype> out;
    out.append(0);
    if (s.isEmpty())
        return out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s);
    for (qsizetype p = finder.toNextBoundary(); p > 0; p = finder.toNextBoundary())
        out.append(p);
    if (out.last() != s.size())
        out.append(s.size());
    return out;
}

bool isAscii(const QString &s) {
    for (QChar c : s)
        if (c.unicode() >= 0x80 || c == u'\r')
            return false;
    return true;
}

} // namespace

qsizetype graphemeCount(const QString &s) {
    if (isAscii(s))
        return s.size();
    return boundaries(s).size() - 1;
}

QString midGraphemes(const QString &s, qsizetype skip, qsizetype n) {
    if (n <= 0 || skip < 0)
        return {};
    if (isAscii(s))
        return s.mid(skip, n);
    const QList<qsizetype> b = boundaries(s);
    const qsizetype count = b.size() - 1;
    if (skip >= count)
        return {};
    const qsizetype end = std::min(count, skip + n);
    return s.mid(b[skip], b[end] - b[skip]);
}

QString firstGraphemes(const QString &s, qsizetype n) {
    return midGraphemes(s, 0, n);
}

QString lastGraphemes(const QString &s, qsizetype n) {
    const qsizetype count = graphemeCount(s);
    return midGraphemes(s, std::max<qsizetype>(0, count - n), n);
}

} // namespace quillory::text
