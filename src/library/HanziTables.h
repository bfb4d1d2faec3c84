#pragma once
// The tables generated at build time from the Unihan database (see
// hanzi/unihan_tables.cpp). Read them through Hanzi.h.
#include <cstddef>
#include <cstdint>

namespace quillory::hanzi::tables {

// Toneless syllables, sorted; syllable i is the text from kSyllableStart[i]
// to kSyllableStart[i + 1].
extern const char kSyllableText[];
extern const std::uint16_t kSyllableStart[];
extern const std::size_t kSyllableCount;

// Reading sets: set s holds the syllables kSetSyllables[kSetStart[s] ..
// kSetStart[s + 1]); kSetInitials[s] has bit (c - 'a') for each first letter.
// Set 0 is empty (no reading).
extern const std::uint16_t kSetSyllables[];
extern const std::uint32_t kSetStart[];
extern const std::uint32_t kSetInitials[];
extern const std::size_t kSetCount;

// The reading set of each character: U+3400..U+9FFF directly, the rest by a
// binary search over the sorted kOtherCodes.
inline constexpr char32_t kBlockFirst = 0x3400;
inline constexpr char32_t kBlockLast = 0x9FFF;
extern const std::uint16_t kBlockSet[];
extern const char32_t kOtherCodes[];
extern const std::uint16_t kOtherSet[];
extern const std::size_t kOtherCount;

// Traditional -> simplified, sorted by the traditional form.
extern const char32_t kFoldFrom[];
extern const char32_t kFoldTo[];
extern const std::size_t kFoldCount;

} // namespace quillory::hanzi::tables
