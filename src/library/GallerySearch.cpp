/*
 * Turns photo records into search keys and ranks them against the gallery's filters and search
 * text. preparePhoto makes each photo's lowered, composed field texts, their folds to simplified
 * characters, per-character reading sets with initials bitmasks, and a fingerprint;
 * buildSearchIndex adds a newest-first date order and its inverse rank. filteredRows applies the
 * album and month filters, then for a non-empty query puts photos found by plain substring scoring
 * first and photos found only through folding or pinyin after them, each group by score and then
 * date rank. The index passed to filteredRows must be built from the same photo list.
 */
#include "GallerySearch.h"

#include "Hanzi.h"
#include "records/Text.h"

#include <QCollator>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <numeric>

namespace quillory::gallery {

using namespace Qt::StringLiterals;

namespace {

// Indexed like the sources array in preparePhoto: title, album, note, star, shop, dateShort,
// purchaseDate.
constexpr double kWeights[7] = {4.0, 3.0, 2.5, 2.0, 2.0, 2.0, 2.0};
// A token equal to a field scores weight × 3 and one contained in it weight × 1.6, and each
// matched token adds 2: a token equal to the title gives 4 × 3 + 2 = 14, one inside the note 2 ×
// 1.6 + 2 = 5.2.
constexpr double kExactFactor = 3.0;
constexpr double kContainsFactor = 1.6;
constexpr double kTokenBonus = 2.0;

// The marks that split a query into tokens; any other whitespace stays inside a token.
bool isSeparator(QChar c) {
    switch (c.unicode()) {
    case u' ':
    case u',':
    case u'\uFF0C':
    case u'\u3001':
    case u';':
    case u'\uFF1B':
    case u'\t':
    case u'\n':
        return true;
    default:
        return false;
    }
}

// NFC makes precomposed and decomposed spellings of one letter compare equal in == and contains().
QString composed(const QString &text) {
    return text.normalized(QString::NormalizationForm_C);
}

// Fields and query tokens are lowered and composed alike, so matching ignores case.
QString searchable(const QString &field) {
    return composed(text::trimmed(field.toLower()));
}

// Puts a UTF-16 unit where its scalar value sorts: surrogates above the rest.
inline char16_t scalarOrderKey(char16_t u) {
    // Units below 0xD800 keep their value, 0xE000–0xFFFF move down to 0xD800–0xF7FF and surrogates
    // move up to 0xF800–0xFFFF, so every character outside the basic plane sorts after every one
    // inside it, as in code point order.
    if (u >= 0xD800)
        return u >= 0xE000 ? char16_t(u - 0x800) : char16_t(u + 0x2000);
    return u;
}

} // namespace

// Returns -1, 0 or 1; the first differing unit decides, and on an equal prefix the shorter text
// sorts first.
int compareScalars(QStringView a, QStringView b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x != y)
            return scalarOrderKey(x) < scalarOrderKey(y) ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

QString spaceTrimmed(const QString &text) {
    // Only tabs and Unicode space separators are trimmed; line breaks stay.
    auto isSpace = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

namespace {

// Steps `i` onto the low half of a valid surrogate pair so the caller's ++i moves past the whole
// character; a lone surrogate comes back as its own unit.
char32_t codePointAt(const QString &text, qsizetype &i) {
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        ++i;
        return QChar::surrogateToUcs4(c, text[i]);
    }
    return c.unicode();
}

// Whitespace and punctuation neither end a run of readings nor stop a field from counting as all
// Chinese.
bool isSkipped(char32_t c) {
    const QChar::Category category = QChar::category(c);
    return QChar::isSpace(c) ||
           (category >= QChar::Punctuation_Connector && category <= QChar::Punctuation_Other);
}

// Appends the reading sets of one field's characters.
void appendReadings(const QString &field, QList<quint16> &out, quint32 &initials,
                    bool &wholeChinese) {
    // Each character with a reading set, its own or its simplified form's, appends that set and
    // ORs its initials; any other character that is not skipped adds one 0 gap, never two in a row
    // or a leading one. "红a茶" gives [红, 0, 茶] and is not whole; "红 茶" gives [红, 茶] and is.
    const qsizetype start = out.size();
    bool any = false;
    wholeChinese = true;
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char32_t c = codePointAt(field, i);
        std::uint16_t set = hanzi::readingSet(c);
        if (set == 0)
            set = hanzi::readingSet(hanzi::simplified(c));
        if (set != 0) {
            out.append(set);
            initials |= hanzi::initials(set);
            any = true;
        } else if (!isSkipped(c)) {
            wholeChinese = false;
            if (out.size() > start && out.last() != 0)
                out.append(0);
        }
    }
    while (out.size() > start && out.last() == 0)
        out.removeLast();
    // A field without a single reading adds nothing at all and never counts as whole Chinese.
    if (!any) {
        out.resize(start);
        wholeChinese = false;
    }
}

} // namespace

PreparedPhoto preparePhoto(const PhotoItem &p) {
    PreparedPhoto out;
    const QString *sources[7] = {&p.title, &p.album,     &p.note,        &p.star,
                                 &p.shop,  &p.dateShort, &p.purchaseDate};
    for (int i = 0; i < 7; ++i)
        out.fields[i] = searchable(*sources[i]);
    out.albumKey = text::trimmed(p.album);
    out.dateKey = composed(p.purchaseDate);

    QString folded[7];
    bool anyFolds = false;
    // All seven fields share one readings list; field f owns the slice from readingsEnd[f - 1] (0
    // for the title) to readingsEnd[f].
    for (int f = 0; f < 7; ++f) {
        folded[f] = hanzi::foldToSimplified(out.fields[f]);
        anyFolds = anyFolds || folded[f] != out.fields[f]; // shared when unchanged
        bool whole = false;
        appendReadings(out.fields[f], out.readings, out.initials[f], whole);
        // Offsets are capped at 0xFFFF to fit quint16.
        out.readingsEnd[f] = quint16(std::min<qsizetype>(out.readings.size(), 0xFFFF));
        if (whole)
            out.wholeChinese |= quint8(1u << f);
    }
    // An empty folded list tells scoreChinese that no field changes when folded.
    if (anyFolds)
        out.folded = QList<QString>(std::begin(folded), std::end(folded));
    out.readings.squeeze();
    // The gallery model compares this hash before and after a store change to tell which rows'
    // data changed.
    out.fingerprint = qHash(p);
    return out;
}

qsizetype chineseKeyBytes(const PreparedPhoto &p) {
    // An estimate: the members' own sizes, plus 16 bytes per heap block and its capacity.
    qsizetype bytes = sizeof p.folded + sizeof p.readings + sizeof p.readingsEnd +
                      sizeof p.initials + sizeof p.wholeChinese;
    if (!p.readings.isEmpty())
        bytes += 16 + p.readings.capacity() * qsizetype(sizeof(quint16));
    for (const QString &f : p.folded)
        bytes += 16 + f.capacity() * 2;
    if (!p.folded.isEmpty())
        bytes += 16 + p.folded.capacity() * qsizetype(sizeof(QString));
    return bytes;
}

QList<PreparedPhoto> preparePhotos(const QList<PhotoItem> &photos) {
    QList<PreparedPhoto> out;
    out.reserve(photos.size());
    for (const PhotoItem &p : photos)
        out.append(preparePhoto(p));
    return out;
}

// Expects trimmed text; a run of separators yields no empty token, so "红茶，  包" gives two tokens.
QStringList queryTokens(const QString &trimmedQuery) {
    const QString lowered = composed(trimmedQuery.toLower());
    QStringList tokens;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= lowered.size(); ++i) {
        if (i == lowered.size() || isSeparator(lowered[i])) {
            if (i > start)
                tokens.append(lowered.mid(start, i - start));
            start = i + 1;
        }
    }
    return tokens;
}

double scorePrepared(const PreparedPhoto &photo, const QStringList &tokens) {
    double total = 0;
    int matched = 0;
    for (const QString &token : tokens) {
        double best = 0;
        for (int f = 0; f < 7; ++f) {
            const QString &field = photo.fields[f];
            if (field.isEmpty())
                continue;
            double candidate = 0;
            if (field == token)
                candidate = kWeights[f] * kExactFactor;
            else if (field.contains(token))
                candidate = kWeights[f] * kContainsFactor;
            // For each token only its best-scoring field counts.
            if (candidate > 0 && candidate >= best)
                best = candidate;
        }
        if (best > 0) {
            ++matched;
            total += best;
        }
    }
    return matched == 0 ? 0 : total + kTokenBonus * matched;
}

namespace {

// Only tokens of two or more letters a–z are tried as pinyin.
bool isLatinToken(const QString &token) {
    if (token.size() < 2)
        return false;
    return std::all_of(token.begin(), token.end(), [](QChar c) { return c >= u'a' && c <= u'z'; });
}

// Bit 0 for 'a' up to bit 25 for 'z'; callers pass only tokens checked by isLatinToken.
inline quint32 letterBit(char16_t c) {
    return 1u << (c - u'a');
}

// Whether `token` (letters a-z) reads from character k of `keys` on in full
// pinyin: whole syllables, the last one possibly cut short. `complete` tells
// whether it ended on a syllable's end at the last character.
bool fullPinyinFrom(const quint16 *keys, qsizetype n, qsizetype k, QStringView token, qsizetype pos,
                    bool &complete) {
    // Tries each reading of character k: if the rest of the token is a prefix of the syllable it
    // matches here, else the whole syllable is used up and the next character must go on, unless a
    // gap or the field's end follows. If 红 and 茶 read hong and cha, "hongch" matches with complete
    // false.
    for (const std::uint16_t id : hanzi::syllables(keys[k])) {
        const std::string_view syllable = hanzi::syllable(id);
        const qsizetype left = token.size() - pos;
        const qsizetype length = qsizetype(syllable.size());
        const qsizetype common = std::min(left, length);
        bool same = true;
        for (qsizetype i = 0; i < common && same; ++i)
            same = token[pos + i].unicode() == char16_t(syllable[size_t(i)]);
        if (!same)
            continue;
        if (left <= length) {
            complete = left == length && k + 1 == n;
            return true;
        }
        if (k + 1 < n && keys[k + 1] != 0 &&
            fullPinyinFrom(keys, n, k + 1, token, pos + length, complete))
            return true;
    }
    return false;
}

// How a Latin token matches one field's readings: 0 not at all, 1 somewhere,
// 2 the whole field.
int pinyinMatch(const quint16 *keys, qsizetype n, quint32 fieldInitials, bool wholeChinese,
                QStringView token) {
    // A field whose initials lack the token's first letter is rejected without walking its
    // characters.
    const quint32 first = letterBit(token[0].unicode());
    if (!(fieldInitials & first))
        return 0;
    int best = 0;
    for (qsizetype k = 0; k < n && best < 2; ++k) {
        if (keys[k] == 0 || !(hanzi::initials(keys[k]) & first))
            continue;
        // Initials: one letter per character.
        qsizetype m = 0;
        while (m < token.size() && k + m < n && keys[k + m] != 0 &&
               (hanzi::initials(keys[k + m]) & letterBit(token[m].unicode())))
            ++m;
        if (m == token.size())
            best = std::max(best, (k == 0 && m == n && wholeChinese) ? 2 : 1);
        bool complete = false;
        // Full pinyin is tried from the same start when initials did not already give 2.
        if (best < 2 && fullPinyinFrom(keys, n, k, token, 0, complete))
            best = std::max(best, (k == 0 && complete && wholeChinese) ? 2 : 1);
    }
    return best;
}

} // namespace

// Folds and Latin flags are computed once per query, not once per photo.
ChineseQuery chineseQuery(const QStringList &tokens) {
    ChineseQuery q;
    q.tokens = tokens;
    for (const QString &token : tokens) {
        q.folded.append(hanzi::foldToSimplified(token));
        q.anyFolds = q.anyFolds || q.folded.last() != token;
        q.latin.append(isLatinToken(token));
        q.anyLatin = q.anyLatin || q.latin.last();
    }
    return q;
}

double scoreChinese(const PreparedPhoto &photo, const ChineseQuery &query) {
    const bool foldFields = !photo.folded.isEmpty();
    // With no Latin token, no token that folds and no field that folds, nothing here could differ
    // from scorePrepared, so it returns 0 at once.
    if (!query.anyLatin && !query.anyFolds && !foldFields)
        return 0;
    double total = 0;
    int matched = 0;
    for (qsizetype t = 0; t < query.tokens.size(); ++t) {
        const QString &token = query.folded[t];
        const bool tokenFolds = token != query.tokens[t];
        const bool latin = query.latin[t];
        if (!latin && !tokenFolds && !foldFields)
            continue;
        double best = 0;
        for (int f = 0; f < 7; ++f) {
            // When any field folds, the folded texts are matched against the folded token;
            // otherwise the original fields are.
            const QString &field = foldFields ? photo.folded[f] : photo.fields[f];
            if (field.isEmpty())
                continue;
            double factor = 0;
            if ((tokenFolds || foldFields) && field == token)
                factor = kExactFactor;
            else if ((tokenFolds || foldFields) && field.contains(token))
                factor = kContainsFactor;
            // A Latin token is tried as pinyin against the unfolded token, and only if the field
            // did not already match it exactly.
            if (latin && factor < kExactFactor) {
                const qsizetype from = f == 0 ? 0 : photo.readingsEnd[f - 1];
                const qsizetype n = photo.readingsEnd[f] - from;
                if (n > 0) {
                    const int how =
                        pinyinMatch(photo.readings.constData() + from, n, photo.initials[f],
                                    photo.wholeChinese & (1u << f), query.tokens[t]);
                    if (how == 2)
                        factor = kExactFactor;
                    else if (how == 1)
                        factor = std::max(factor, kContainsFactor);
                }
            }
            best = std::max(best, kWeights[f] * factor);
        }
        if (best > 0) {
            ++matched;
            total += best;
        }
    }
    return matched == 0 ? 0 : total + kTokenBonus * matched;
}

double scoreChinese(const PhotoItem &photo, const QString &query) {
    return scoreChinese(preparePhoto(photo), chineseQuery(queryTokens(query)));
}

double scorePhoto(const PhotoItem &photo, const QString &query) {
    return scorePrepared(preparePhoto(photo), queryTokens(query));
}

// Newest first by scalar order of the composed purchase date; an empty date compares lowest and so
// comes last, and the stable sort keeps equal dates in list order.
QList<qsizetype> dateOrder(const QList<PreparedPhoto> &prepared) {
    QList<qsizetype> order(prepared.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return compareScalars(prepared[a].dateKey, prepared[b].dateKey) > 0;
    });
    return order;
}

// dateRank is the inverse of dateOrder: order [2, 0, 1] gives rank [1, 2, 0].
void SearchIndex::setDateOrder(QList<qsizetype> order) {
    dateOrder = std::move(order);
    dateRank.resize(dateOrder.size());
    for (qsizetype k = 0; k < dateOrder.size(); ++k)
        dateRank[dateOrder[k]] = k;
}

// A fixed seed of 0.
size_t idHash(const QString &id) {
    return qHash(id, 0);
}

SearchIndex buildSearchIndex(const QList<PhotoItem> &photos) {
    SearchIndex index;
    index.prepared = preparePhotos(photos);
    index.setDateOrder(dateOrder(index.prepared));
    index.idHashes.reserve(photos.size());
    for (const PhotoItem &p : photos)
        index.idHashes.append(idHash(p.id));
    return index;
}

QList<qsizetype> filteredRows(const QList<PhotoItem> &photos, const SearchIndex &index,
                              const Filters &filters) {
    Q_ASSERT(photos.size() == index.prepared.size() && photos.size() == index.dateOrder.size());
    const QString query = text::trimmed(filters.searchText);
    // The uncategorised filter keeps photos whose trimmed album is empty; a named album must equal
    // the trimmed album exactly, and a month is a prefix of the raw purchase date.
    const bool uncategorised = filters.selectedAlbum == kUncategorisedFilter;
    const bool filtered =
        uncategorised || !filters.selectedAlbum.isEmpty() || !filters.selectedMonth.isEmpty();
    auto passes = [&](qsizetype i) {
        const PreparedPhoto &p = index.prepared[i];
        if (uncategorised
                ? !p.albumKey.isEmpty()
                : (!filters.selectedAlbum.isEmpty() && p.albumKey != filters.selectedAlbum))
            return false;
        return filters.selectedMonth.isEmpty() ||
               photos[i].purchaseDate.startsWith(filters.selectedMonth);
    };

    if (query.isEmpty()) {
        // Every score is 1.0: the date order, less what the filters drop.
        if (!filtered)
            return index.dateOrder;
        QList<bool> kept(photos.size());
        for (qsizetype i = 0; i < photos.size(); ++i)
            kept[i] = passes(i);
        QList<qsizetype> rows;
        for (const qsizetype i : index.dateOrder)
            if (kept[i])
                rows.append(i);
        return rows;
    }

    // Scored in list order (the prepared texts lie in memory that way), then
    // sorted by score and the date rank, which already orders equal dates by
    // their place in the list.
    const QStringList tokens = queryTokens(query);
    const ChineseQuery chinese = chineseQuery(tokens);
    struct Kept {
        qsizetype row;
        double score;
    };
    QList<Kept> kept;   // found by the ranked search: its score and order, first
    QList<Kept> second; // found only through folding or pinyin, after them
    // A photo the plain score finds goes only into `kept`; scoreChinese runs only for photos it
    // misses.
    for (qsizetype i = 0; i < photos.size(); ++i) {
        if (filtered && !passes(i))
            continue;
        const double score = scorePrepared(index.prepared[i], tokens);
        if (score > 0) {
            kept.append({i, score});
        } else if (const double other = scoreChinese(index.prepared[i], chinese); other > 0) {
            second.append({i, other});
        }
    }
    // Each photo has its own date rank, so rows with equal scores still get one fixed order even
    // though std::sort is not stable.
    auto byScoreThenDate = [&](const Kept &a, const Kept &b) {
        if (a.score != b.score)
            return a.score > b.score;
        return index.dateRank[a.row] < index.dateRank[b.row];
    };
    std::sort(kept.begin(), kept.end(), byScoreThenDate);
    std::sort(second.begin(), second.end(), byScoreThenDate);
    QList<qsizetype> rows;
    rows.reserve(kept.size() + second.size());
    for (const Kept &k : kept)
        rows.append(k.row);
    for (const Kept &k : second)
        rows.append(k.row);
    return rows;
}

// Copies the prepared keys and sorts them by date on each call.
QList<qsizetype> filteredRows(const QList<PhotoItem> &photos, const QList<PreparedPhoto> &prepared,
                              const Filters &filters) {
    SearchIndex index;
    index.prepared = prepared;
    index.setDateOrder(dateOrder(prepared));
    return filteredRows(photos, index, filters);
}

// Prepares every photo on each call.
QList<PhotoItem> filteredPhotos(const QList<PhotoItem> &photos, const Filters &filters) {
    QList<PhotoItem> out;
    for (qsizetype row : filteredRows(photos, preparePhotos(photos), filters))
        out.append(photos[row]);
    return out;
}

// Month keys are the first seven graphemes of the purchase date; shorter dates give none, and keys
// are deduplicated and then sorted highest first by scalar order.
QStringList availableMonths(const QList<PhotoItem> &photos) {
    QSet<QString> seen;
    QStringList months;
    for (const PhotoItem &p : photos) {
        if (text::graphemeCount(p.purchaseDate) < 7)
            continue;
        const QString key = text::firstGraphemes(p.purchaseDate, 7);
        if (!seen.contains(key)) {
            seen.insert(key);
            months.append(key);
        }
    }
    std::sort(months.begin(), months.end(),
              [](const QString &a, const QString &b) { return compareScalars(a, b) > 0; });
    return months;
}

// Keeps each trimmed album name once, in locale collation order, with blank names left out.
QStringList uniqueAlbums(const QList<PhotoItem> &photos) {
    QStringList albums;
    QSet<QString> seen;
    for (const PhotoItem &photo : photos) {
        const QString album = text::trimmed(photo.album);
        if (album.isEmpty() || seen.contains(album))
            continue;
        seen.insert(album);
        albums.append(album);
    }
    QCollator collator; // the system locale
    std::stable_sort(albums.begin(), albums.end(), [&](const QString &a, const QString &b) {
        const int order = collator.compare(a, b);
        // Texts the locale ranks equal still get one fixed order.
        return order != 0 ? order < 0 : a < b;
    });
    return albums;
}

// The first chip counts every photo under an empty value, which sets no album filter; the
// uncategorised chip appears only when some album is blank after spaceTrimmed; a listed name no
// album matches after spaceTrimmed shows 0.
QList<AlbumChip> albumChips(const QList<PhotoItem> &photos, const QStringList &uniqueAlbums) {
    QHash<QString, int> counts;
    int withoutAlbum = 0;
    for (const PhotoItem &p : photos) {
        const QString album = spaceTrimmed(p.album);
        if (album.isEmpty())
            ++withoutAlbum;
        else
            ++counts[album];
    }
    QList<AlbumChip> chips;
    chips.append({u"全部 %1"_s.arg(photos.size()), QString()});
    if (withoutAlbum > 0)
        chips.append({kUncategorised + u" %1"_s.arg(withoutAlbum), kUncategorisedFilter});
    for (const QString &name : uniqueAlbums)
        chips.append({name + u' ' + QString::number(counts.value(name)),
                      name}); // as typed: no arg() over a name
    return chips;
}

} // namespace quillory::gallery
