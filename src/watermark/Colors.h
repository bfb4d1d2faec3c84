#pragma once

#include <QColor>
#include <QStringView>

namespace quillory::watermark {

// A style's colour text, read leniently because the service stores what the
// member typed: every non-alphanumeric character is stripped from both ends,
// then an optional "0x" and as many hex digits as follow are taken. Reading
// stops at the first other character; no digit gives 0 and a number too large
// for 64 bits gives all ones.
quint64 scanHexColorValue(QStringView text);

// The same text with every character that is not a letter or digit removed
// from both ends (what the length rule of colorFromHex looks at).
QStringView trimColorText(QStringView text);

// The on-screen reading: exactly six characters after trimming give the
// colour read from them (bits 16-23 red, 8-15 green, 0-7 blue); any other
// length gives white. Never fails and never reads an alpha from the text.
QColor colorFromHex(QStringView text);

// The export's reading: the scanned value's low 24 bits, whatever the length
// ("#FFF" is 0x000FFF, a bright blue; unreadable text is black).
QColor colorFromScannedHex(QStringView text);

} // namespace quillory::watermark
