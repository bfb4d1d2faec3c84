/*
 * Percent-encodes one URL path segment over its UTF-8 bytes. Only ASCII letters, digits and the
 * listed punctuation are kept. Every other byte, including "/", "?", "#", "%" and each byte of a
 * non-ASCII character, becomes %XX in upper-case hex.
 */
#include "PathEncoding.h"

namespace quillory {

using namespace Qt::StringLiterals;

namespace {

bool keptAsIs(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '@':
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case '-':
    case '.':
    case ':':
    case '=':
    case '_':
    case '~':
        return true;
    default:
        return false;
    }
}

} // namespace

QString encodePathSegment(const QString &segment) {
    if (segment == "."_L1 || segment == ".."_L1)
        return u"%2E"_s.repeated(segment.size());
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = segment.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() * 3);
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if (keptAsIs(c)) {
            out.append(ch);
        } else {
            out.append('%');
            // High nibble first, then low. For example, "/" (0x2F) becomes "%2F", and the byte
            // 0xE4 becomes "%E4".
            out.append(hex[c >> 4]);
            out.append(hex[c & 0xF]);
        }
    }
    // The output holds only ASCII, so the Latin-1 conversion loses nothing.
    return QString::fromLatin1(out);
}

} // namespace quillory
