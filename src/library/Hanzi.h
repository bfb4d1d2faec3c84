#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <string_view>

// Chinese characters for search: the Mandarin readings of a character
// (without tones, every reading of a character with several) and the folding
// of traditional characters to simplified ones. The data comes from the
// Unihan database at build time.
namespace quillory::hanzi {

// The set of readings of a character; 0 when it has none (not a Chinese
// character, or one without a Mandarin reading).
std::uint16_t readingSet(char32_t c);

// The syllables of a reading set, as indices for syllable().
struct Syllables {
    const std::uint16_t *first = nullptr;
    const std::uint16_t *last = nullptr;
    const std::uint16_t *begin() const { return first; }
    const std::uint16_t *end() const { return last; }
};
Syllables syllables(std::uint16_t set);
// A toneless syllable in lower-case Latin letters, ü written as "v".
std::string_view syllable(std::uint16_t id);
// Bit (c - 'a') set for each first letter of the set's syllables.
std::uint32_t initials(std::uint16_t set);

// The simplified form of a traditional character; others unchanged.
char32_t simplified(char32_t c);
// The text with every traditional character folded to its simplified form;
// the text itself (shared, not copied) when it has none.
QString foldToSimplified(const QString &text);

} // namespace quillory::hanzi
