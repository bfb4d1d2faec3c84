#pragma once

#include <QColor>
#include <QStringView>

namespace quillory {

// Reads a colour text the lenient way the watermark style has always been
// read: every non-alphanumeric character is stripped from both ends, then an
// optional "0x" and as many hex digits as follow are taken. Reading stops at
// the first other character; no digit gives 0 and a number too large for 64
// bits gives all ones.
quint64 scanHexColorValue(QStringView text);

// The same text with every character that is not a letter or digit removed
// from both ends (what the length rule of colorFromHex looks at).
QStringView trimColorText(QStringView text);

namespace colors {

// Exactly six characters after trimming give the colour read from them (bits
// 16-23 red, 8-15 green, 0-7 blue); any other length gives white. Never fails
// and never reads an alpha from the text.
QColor fromHex(QStringView text);

inline const QColor brandAccent = QColor(14, 148, 85);
inline const QColor brandSoft = QColor(231, 246, 238);
inline const QColor brandBorder = QColor(182, 226, 202);
inline const QColor darkPreviewCanvas = QColor(28, 36, 43);

} // namespace colors

} // namespace quillory
