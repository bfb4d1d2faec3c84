/*
 * Turns a style's colour text into a number or an RGB colour, tolerating punctuation around it.
 * The text is trimmed, then an optional 0x and the leading hex digits are read. colorFromHex
 * applies a six-character length rule before scanning; colorFromScannedHex does not.
 */
#include "Colors.h"

#include <limits>

namespace quillory::watermark {

QStringView trimColorText(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    // isLetterOrNumber is Unicode-wide, so "#ff00ff;" trims to "ff00ff" but a non-ASCII letter at
    // either end stays.
    while (begin < end && !text.at(begin).isLetterOrNumber())
        ++begin;
    while (end > begin && !text.at(end - 1).isLetterOrNumber())
        --end;
    return text.sliced(begin, end - begin);
}

namespace {

int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

quint64 scanHexColorValue(QStringView text) {
    QStringView rest = trimColorText(text);
    // "0x" counts as a prefix only when a hex digit follows it; otherwise the
    // scan reads the lone "0" and stops at the "x".
    if (rest.size() > 2 && rest.at(0) == u'0' && (rest.at(1) == u'x' || rest.at(1) == u'X') &&
        hexDigit(rest.at(2)) >= 0)
        rest = rest.sliced(2);

    quint64 value = 0;
    bool overflow = false;
    for (QChar c : rest) {
        const int digit = hexDigit(c);
        if (digit < 0)
            break;
        // Past max >> 4 the next shift would drop high bits; the loop keeps reading, but the
        // result becomes all ones.
        if (value > (std::numeric_limits<quint64>::max() >> 4))
            overflow = true;
        value = (value << 4) | quint64(digit);
    }
    return overflow ? std::numeric_limits<quint64>::max() : value;
}

QColor colorFromScannedHex(QStringView text) {
    const quint64 v = scanHexColorValue(text);
    // Only the low 24 bits count: 0x12345678 gives red 0x34, green 0x56 and blue 0x78.
    return QColor(int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff));
}

QColor colorFromHex(QStringView text) {
    // The length is measured on the trimmed text, not on the digits read. "0x1234" passes and
    // gives 0x001234; "12zz34" passes but scans only 0x12.
    if (trimColorText(text).size() != 6)
        return QColor(255, 255, 255);
    return colorFromScannedHex(text);
}

} // namespace quillory::watermark
