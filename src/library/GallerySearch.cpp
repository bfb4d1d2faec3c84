#include "GallerySearch.h"

#include "records/Text.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <numeric>

namespace quillory::gallery {

using namespace Qt::StringLiterals;

namespace {

constexpr double kWeights[7] = {4.0, 3.0, 2.5, 2.0, 2.0, 2.0, 2.0};
constexpr double kExactFactor = 3.0;
constexpr double kContainsFactor = 1.6;
constexpr double kTokenBonus = 2.0;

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

QString composed(const QString &text) {
    return text.normalized(QString::NormalizationForm_C);
}

QString searchable(const QString &field) {
    return composed(text::trimmed(field.toLower()));
}

// Puts a UTF-16 unit where its scalar value sorts: surrogates above the rest.
inline char16_t scalarOrderKey(char16_t u) {
    if (u >= 0xD800)
        return u >= 0xE000 ? char16_t(u - 0x800) : char16_t(u + 0x2000);
    return u;
}

} // namespace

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
    auto isSpace = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

PreparedPhoto preparePhoto(const PhotoItem &p) {
    PreparedPhoto out;
    const QString *sources[7] = {&p.title, &p.album,     &p.note,        &p.star,
                                 &p.shop,  &p.dateShort, &p.purchaseDate};
    for (int i = 0; i < 7; ++i)
        out.fields[i] = searchable(*sources[i]);
    out.albumKey = text::trimmed(p.album);
    out.dateKey = composed(p.purchaseDate);
    return out;
}

QList<PreparedPhoto> preparePhotos(const QList<PhotoItem> &photos) {
    QList<PreparedPhoto> out;
    out.reserve(photos.size());
    for (const PhotoItem &p : photos)
        out.append(preparePhoto(p));
    return out;
}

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

double scorePhoto(const PhotoItem &photo, const QString &query) {
    return scorePrepared(preparePhoto(photo), queryTokens(query));
}

QList<qsizetype> dateOrder(const QList<PreparedPhoto> &prepared) {
    QList<qsizetype> order(prepared.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return compareScalars(prepared[a].dateKey, prepared[b].dateKey) > 0;
    });
    return order;
}

void SearchIndex::setDateOrder(QList<qsizetype> order) {
    dateOrder = std::move(order);
    dateRank.resize(dateOrder.size());
    for (qsizetype k = 0; k < dateOrder.size(); ++k)
        dateRank[dateOrder[k]] = k;
}

SearchIndex buildSearchIndex(const QList<PhotoItem> &photos) {
    SearchIndex index;
    index.prepared = preparePhotos(photos);
    index.setDateOrder(dateOrder(index.prepared));
    return index;
}

QList<qsizetype> filteredRows(const QList<PhotoItem> &photos, const SearchIndex &index,
                              const Filters &filters) {
    Q_ASSERT(photos.size() == index.prepared.size() && photos.size() == index.dateOrder.size());
    const QString query = text::trimmed(filters.searchText);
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
    struct Kept {
        qsizetype row;
        double score;
    };
    QList<Kept> kept;
    for (qsizetype i = 0; i < photos.size(); ++i) {
        if (filtered && !passes(i))
            continue;
        const double score = scorePrepared(index.prepared[i], tokens);
        if (score > 0)
            kept.append({i, score});
    }
    std::sort(kept.begin(), kept.end(), [&](const Kept &a, const Kept &b) {
        if (a.score != b.score)
            return a.score > b.score;
        return index.dateRank[a.row] < index.dateRank[b.row];
    });
    QList<qsizetype> rows;
    rows.reserve(kept.size());
    for (const Kept &k : kept)
        rows.append(k.row);
    return rows;
}

QList<qsizetype> filteredRows(const QList<PhotoItem> &photos, const QList<PreparedPhoto> &prepared,
                              const Filters &filters) {
    SearchIndex index;
    index.prepared = prepared;
    index.setDateOrder(dateOrder(prepared));
    return filteredRows(photos, index, filters);
}

QList<PhotoItem> filteredPhotos(const QList<PhotoItem> &photos, const Filters &filters) {
    QList<PhotoItem> out;
    for (qsizetype row : filteredRows(photos, preparePhotos(photos), filters))
        out.append(photos[row]);
    return out;
}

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
        chips.append({u"未分类 %1"_s.arg(withoutAlbum), kUncategorisedFilter});
    for (const QString &name : uniqueAlbums)
        chips.append({u"%1 %2"_s.arg(name).arg(counts.value(name)), name});
    return chips;
}

} // namespace quillory::gallery
