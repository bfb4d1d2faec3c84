/*
 * Looks up Chinese characters in the generated tables. readingSet maps a code point to a
 * reading-set index, by direct table for U+3400..U+9FFF and by binary search over the sorted other
 * codes; syllables, syllable and initials turn that index into syllable ids, their text and a
 * first-letter mask. simplified and foldToSimplified map traditional characters to simplified ones
 * by binary search in the fold table. An index past a table's end gives an empty result or 0,
 * never a read beyond it.
 */
#include "Hanzi.h"

#include "HanziTables.h"

#include <algorithm>

namespace quillory::hanzi {

namespace t = tables;

std::uint16_t readingSet(char32_t c) {
    if (c >= t::kBlockFirst && c <= t::kBlockLast)
        return t::kBlockSet[c - t::kBlockFirst];
    if (c < 0x2E80) // below every CJK block: nothing to look up
        return 0;
    const char32_t *end = t::kOtherCodes + t::kOtherCount;
    const char32_t *it = std::lower_bound(t::kOtherCodes, end, c);
    // lower_bound finds the first code not below c, so only an exact hit yields a set; any other
    // code gives 0.
    return it != end && *it == c ? t::kOtherSet[it - t::kOtherCodes] : 0;
}

Syllables syllables(std::uint16_t set) {
    if (set >= t::kSetCount)
        return {};
    // kSetStart holds kSetCount + 1 offsets, so set s spans kSetStart[s] up to kSetStart[s + 1]
    // even for the last set.
    return {t::kSetSyllables + t::kSetStart[set], t::kSetSyllables + t::kSetStart[set + 1]};
}

std::string_view syllable(std::uint16_t id) {
    if (id >= t::kSyllableCount)
        return {};
    return std::string_view(t::kSyllableText + t::kSyllableStart[id],
                            t::kSyllableStart[id + 1] - t::kSyllableStart[id]);
}

std::uint32_t initials(std::uint16_t set) {
    return set < t::kSetCount ? t::kSetInitials[set] : 0;
}

char32_t simplified(char32_t c) {
    if (c < 0x2E80)
        return c;
    const char32_t *end = t::kFoldFrom + t::kFoldCount;
    const char32_t *it = std::lower_bound(t::kFoldFrom, end, c);
    return it != end && *it == c ? t::kFoldTo[it - t::kFoldFrom] : c;
}

QString foldToSimplified(const QString &text) {
    QString out;
    bool changed = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The index of the first code unit, so the copied prefix of a surrogate pair stops before
        // its high half.
        const qsizetype at = i;
        char32_t c = text[i].unicode();
        // A lone surrogate is passed on as its own code unit, unchanged.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        const char32_t s = simplified(c);
        // Before the first change nothing is copied; after it, every character is appended,
        // changed or not.
        if (s == c && !changed)
            continue;
        if (!changed) { // the first change: copy what came before it
            changed = true;
            out.reserve(text.size());
            out.append(QStringView(text).first(at));
        }
        if (QChar::requiresSurrogates(s)) {
            const QChar pair[2] = {QChar::highSurrogate(s), QChar::lowSurrogate(s)};
            out.append(pair, 2);
        } else {
            out.append(QChar(char16_t(s)));
        }
    }
    // With no change the input is returned, so "咖啡" with nothing to fold costs no copy.
    return changed ? out : text;
}

} // namespace quillory::hanzi
