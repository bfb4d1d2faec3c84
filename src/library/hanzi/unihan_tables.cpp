// Build-time generator of the Chinese search tables, from the Unihan
// database: every Mandarin reading of each character without tones, and the
// traditional-to-simplified folding. Plain C++ (it runs before the library
// exists).
//
// Usage: unihan_tables Unihan_Readings.txt Unihan_Variants.txt out.cpp
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// First and last code point of the block that gets a direct lookup table.
constexpr char32_t kBmpFirst = 0x3400;
constexpr char32_t kBmpLast = 0x9FFF;

std::vector<char32_t> decodeUtf8(const std::string &text) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 0x6) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c >> 4) == 0xE) {
            cp = c & 0x0F;
            extra = 2;
        } else {
            cp = c & 0x07;
            extra = 3;
        }
        ++i;
        for (int k = 0; k < extra && i < text.size(); ++k, ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
        out.push_back(cp);
    }
    return out;
}

// "lǜ" -> "lv": tone marks dropped, ü written as v (as typed on a keyboard).
std::string toneless(const std::string &reading) {
    std::string out;
    for (const char32_t c : decodeUtf8(reading)) {
        if (c >= 0x300 && c <= 0x36F) // a combining tone mark
            continue;
        if (c < 0x80) {
            if (c >= 'a' && c <= 'z')
                out += static_cast<char>(c);
            else if (c >= 'A' && c <= 'Z')
                out += static_cast<char>(c - 'A' + 'a');
            continue;
        }
        switch (c) {
        case U'ā':
        case U'á':
        case U'ǎ':
        case U'à':
            out += 'a';
            break;
        case U'ē':
        case U'é':
        case U'ě':
        case U'è':
        case U'ê':
        case U'ế':
        case U'ề':
            out += 'e';
            break;
        case U'ī':
        case U'í':
        case U'ǐ':
        case U'ì':
            out += 'i';
            break;
        case U'ō':
        case U'ó':
        case U'ǒ':
        case U'ò':
            out += 'o';
            break;
        case U'ū':
        case U'ú':
        case U'ǔ':
        case U'ù':
            out += 'u';
            break;
        case U'ü':
        case U'ǖ':
        case U'ǘ':
        case U'ǚ':
        case U'ǜ':
            out += 'v';
            break;
        case U'ń':
        case U'ň':
        case U'ǹ':
            out += 'n';
            break;
        case U'ḿ':
            out += 'm';
            break;
        default:
            break; // nothing else occurs in the Mandarin fields
        }
    }
    return out;
}

char32_t parseCodePoint(const std::string &text) {
    if (text.size() < 3 || text[0] != 'U' || text[1] != '+')
        return 0;
    return static_cast<char32_t>(std::stoul(text.substr(2), nullptr, 16));
}

std::vector<std::string> words(const std::string &text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string w;
    while (in >> w)
        out.push_back(w);
    return out;
}

// Splits "U+6D77<TAB>kMandarin<TAB>hǎi" lines; comments and blanks skipped.
template <class F> bool forEachEntry(const char *path, F f) {
    std::ifstream in(path);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const size_t a = line.find('\t');
        const size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
        if (b == std::string::npos)
            continue;
        f(parseCodePoint(line.substr(0, a)), line.substr(a + 1, b - a - 1), line.substr(b + 1));
    }
    return true;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 4) {
        std::cerr << "usage: unihan_tables Unihan_Readings.txt Unihan_Variants.txt out.cpp\n";
        return 2;
    }
    // Every modern reading: kMandarin holds the most common one or two;
    // kTGHZ2013 and kXHC1983 (two modern standard dictionaries) the other
    // readings of characters with several (多音字). kHanyuPinyin is left out:
    // it adds classical readings that would only bring false matches.
    std::map<char32_t, std::vector<std::string>> readings;
    auto add = [&](char32_t cp, const std::string &reading) {
        const std::string r = toneless(reading);
        if (cp == 0 || r.empty())
            return;
        auto &list = readings[cp];
        if (std::find(list.begin(), list.end(), r) == list.end())
            list.push_back(r);
    };
    const bool readOk =
        forEachEntry(argv[1], [&](char32_t cp, const std::string &field, const std::string &value) {
            if (field == "kMandarin") {
                for (const std::string &w : words(value))
                    add(cp, w);
            } else if (field == "kTGHZ2013" || field == "kXHC1983") {
                for (const std::string &w : words(value)) { // "0432.060:hǎi", "10.1:a,b"
                    const size_t colon = w.find(':');
                    std::string list = colon == std::string::npos ? w : w.substr(colon + 1);
                    std::stringstream parts(list);
                    std::string r;
                    while (std::getline(parts, r, ','))
                        add(cp, r);
                }
            }
        });
    std::map<char32_t, std::vector<char32_t>> simplifiedOf;
    std::map<char32_t, std::vector<char32_t>> traditionalOf;
    const bool variantsOk =
        forEachEntry(argv[2], [&](char32_t cp, const std::string &field, const std::string &value) {
            if (field != "kSimplifiedVariant" && field != "kTraditionalVariant")
                return;
            std::vector<char32_t> list;
            for (const std::string &w : words(value))
                if (const char32_t v = parseCodePoint(w))
                    list.push_back(v);
            (field == "kSimplifiedVariant" ? simplifiedOf : traditionalOf)[cp] = list;
        });
    if (!readOk || !variantsOk || readings.empty()) {
        std::cerr << "unihan_tables: cannot read the Unihan files\n";
        return 1;
    }

    // Folding: a character that is its own simplified form stays; another
    // maps to its first simplified form. Traditional forms listed only from
    // the simplified side fold the same way.
    std::map<char32_t, char32_t> fold;
    for (const auto &[cp, list] : simplifiedOf) {
        if (list.empty() || std::find(list.begin(), list.end(), cp) != list.end())
            continue;
        fold[cp] = list.front();
    }
    for (const auto &[simple, list] : traditionalOf) {
        for (const char32_t t : list) {
            if (t == simple || simplifiedOf.count(t))
                continue;
            fold.emplace(t, simple);
        }
    }

    // Syllables and the distinct sets of them that characters read as.
    std::set<std::string> syllableSet;
    for (const auto &[cp, list] : readings)
        syllableSet.insert(list.begin(), list.end());
    const std::vector<std::string> syllables(syllableSet.begin(), syllableSet.end());
    auto syllableId = [&](const std::string &s) {
        return static_cast<unsigned>(std::lower_bound(syllables.begin(), syllables.end(), s) -
                                     syllables.begin());
    };
    std::map<std::vector<unsigned>, unsigned> setIds;
    std::vector<std::vector<unsigned>> sets{{}}; // set 0: no reading
    std::map<char32_t, unsigned> setOf;
    for (const auto &[cp, list] : readings) {
        std::vector<unsigned> ids;
        for (const std::string &r : list)
            ids.push_back(syllableId(r));
        auto [it, fresh] = setIds.emplace(ids, static_cast<unsigned>(sets.size()));
        if (fresh)
            sets.push_back(ids);
        setOf[cp] = it->second;
    }
    if (sets.size() > 0xFFFF || syllables.size() > 0xFFFF) {
        std::cerr << "unihan_tables: too many reading sets\n";
        return 1;
    }

    std::ofstream out(argv[3]);
    out << "// Generated at build time from the Unihan database. Do not edit.\n"
           "#include \"library/HanziTables.h\"\n\n"
           "namespace quillory::hanzi::tables {\n\n";
    out << "const char kSyllableText[] =\n";
    std::vector<unsigned> syllableStart;
    unsigned offset = 0;
    for (const std::string &s : syllables) {
        syllableStart.push_back(offset);
        out << "    \"" << s << "\"\n";
        offset += static_cast<unsigned>(s.size());
    }
    syllableStart.push_back(offset);
    out << "    ;\n";
    out << "const std::uint16_t kSyllableStart[] = {";
    for (size_t i = 0; i < syllableStart.size(); ++i)
        out << (i % 16 ? " " : "\n    ") << syllableStart[i] << ',';
    out << "\n};\nconst std::size_t kSyllableCount = " << syllables.size() << ";\n\n";

    out << "const std::uint16_t kSetSyllables[] = {";
    std::vector<unsigned> setStart;
    unsigned n = 0;
    for (const auto &set : sets) {
        setStart.push_back(n);
        for (const unsigned id : set) {
            out << (n % 16 ? " " : "\n    ") << id << ',';
            ++n;
        }
    }
    setStart.push_back(n);
    out << "\n};\nconst std::uint32_t kSetStart[] = {";
    for (size_t i = 0; i < setStart.size(); ++i)
        out << (i % 16 ? " " : "\n    ") << setStart[i] << ',';
    out << "\n};\nconst std::uint32_t kSetInitials[] = {";
    for (size_t i = 0; i < sets.size(); ++i) {
        std::uint32_t mask = 0;
        for (const unsigned id : sets[i])
            mask |= 1u << (syllables[id][0] - 'a');
        out << (i % 8 ? " " : "\n    ") << mask << "u,";
    }
    out << "\n};\nconst std::size_t kSetCount = " << sets.size() << ";\n\n";

    out << "const std::uint16_t kBlockSet[] = {";
    for (char32_t cp = kBmpFirst; cp <= kBmpLast; ++cp) {
        const auto it = setOf.find(cp);
        out << ((cp - kBmpFirst) % 24 ? " " : "\n    ") << (it == setOf.end() ? 0 : it->second)
            << ',';
    }
    out << "\n};\n";
    std::vector<std::pair<char32_t, unsigned>> others;
    for (const auto &[cp, id] : setOf)
        if (cp < kBmpFirst || cp > kBmpLast)
            others.emplace_back(cp, id);
    out << "const char32_t kOtherCodes[] = {";
    for (size_t i = 0; i < others.size(); ++i)
        out << (i % 12 ? " " : "\n    ") << "0x" << std::hex
            << static_cast<std::uint32_t>(others[i].first) << std::dec << ',';
    out << "\n};\nconst std::uint16_t kOtherSet[] = {";
    for (size_t i = 0; i < others.size(); ++i)
        out << (i % 16 ? " " : "\n    ") << others[i].second << ',';
    out << "\n};\nconst std::size_t kOtherCount = " << others.size() << ";\n\n";

    out << "const char32_t kFoldFrom[] = {";
    size_t i = 0;
    for (const auto &[from, to] : fold)
        out << (i++ % 12 ? " " : "\n    ") << "0x" << std::hex << static_cast<std::uint32_t>(from)
            << std::dec << ',';
    out << "\n};\nconst char32_t kFoldTo[] = {";
    i = 0;
    for (const auto &[from, to] : fold)
        out << (i++ % 12 ? " " : "\n    ") << "0x" << std::hex << static_cast<std::uint32_t>(to)
            << std::dec << ',';
    out << "\n};\nconst std::size_t kFoldCount = " << fold.size() << ";\n\n";
    out << "} // namespace quillory::hanzi::tables\n";
    return out ? 0 : 1;
}
