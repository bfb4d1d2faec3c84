#pragma once

#include "records/PhotoRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quillory::gallery {

// The gallery's three filter fields.
struct Filters {
    QString searchText;
    QString selectedAlbum; // "" all, "未分类" photos without album, else one album
    QString selectedMonth; // "" all, else a month key such as "2024-05"

    bool operator==(const Filters &) const = default;
};

// The album filter of photos without an album is the records' own category
// name for them; one text, one definition.
inline const QString &kUncategorisedFilter = kUncategorised;

// A photo's searchable texts, prepared once per photo list: lower-cased,
// trimmed and canonically composed, so a keystroke only compares.
struct PreparedPhoto {
    QString fields[7]; // title, album, note, star, shop, dateShort, purchaseDate
    QString albumKey;  // album, trimmed
    QString dateKey;   // purchaseDate, canonically composed (for ordering)

    // Keys of the second tier (Chinese-aware matching), kept small: most
    // photos have no traditional characters and only a few Chinese ones.
    // The fields folded to simplified characters; empty when none changes.
    QList<QString> folded;
    // Each field's Chinese characters as reading sets (see Hanzi.h), the
    // fields one after another; 0 marks a character that ends a run (a Latin
    // letter, a digit), white space and punctuation are left out.
    QList<quint16> readings;
    quint16 readingsEnd[7] = {};
    quint32 initials[7] = {}; // first letters of every reading of the field
    quint8 wholeChinese = 0;  // bit f: field f is Chinese characters only

    // A hash of the whole record, so a later list can tell a changed photo
    // from an unchanged one without keeping the old records.
    size_t fingerprint = 0;
};

} // namespace quillory::gallery

// Every member (QString, QList, plain numbers) can be moved in memory as
// bytes, so the keys shift with the photos they belong to.
Q_DECLARE_TYPEINFO(quillory::gallery::PreparedPhoto, Q_RELOCATABLE_TYPE);

namespace quillory::gallery {

// The heap and inline bytes the second-tier keys add to one photo.
qsizetype chineseKeyBytes(const PreparedPhoto &photo);

PreparedPhoto preparePhoto(const PhotoItem &photo);
QList<PreparedPhoto> preparePhotos(const QList<PhotoItem> &photos);

// Everything a keystroke needs besides the query, built once per photo list:
// the prepared texts and the rows in display order without a query (newest
// purchase date first, ties in list order), so no keystroke sorts by date.
struct SearchIndex {
    QList<PreparedPhoto> prepared;
    QList<qsizetype> dateOrder; // rows in date order
    QList<qsizetype> dateRank;  // each row's place in dateOrder
    // idHash of each row's id: a removal finds its rows from these alone,
    // without reading every record.
    QList<size_t> idHashes;

    void setDateOrder(QList<qsizetype> order);
};

// The date order of prepared photos (a stable sort on their date keys).
QList<qsizetype> dateOrder(const QList<PreparedPhoto> &prepared);
SearchIndex buildSearchIndex(const QList<PhotoItem> &photos);
// The hash of a photo id that SearchIndex keeps.
size_t idHash(const QString &id);

// The query cut at the eight separators, lower-cased, without empty pieces.
QStringList queryTokens(const QString &trimmedQuery);

// Relevance of one photo for an already trimmed query; 0 when it does not match.
double scorePhoto(const PhotoItem &photo, const QString &query);
double scorePrepared(const PreparedPhoto &photo, const QStringList &tokens);

// The second tier, for photos the score above does not find: the same field
// weights and bonus, where a token matches a field when, folded to simplified
// characters, it matches the folded field, or when it is two or more Latin
// letters found in the field's pinyin initials or in its full pinyin from a
// syllable boundary ("kafei", "kaf", "kf" for 咖啡; not "afe"). A match of
// the whole field counts as exact. 0 when nothing matches.
struct ChineseQuery {
    QStringList tokens;
    QStringList folded; // each token folded to simplified characters
    QList<bool> latin;  // the token is two or more letters a-z
    bool anyFolds = false;
    bool anyLatin = false;
};
ChineseQuery chineseQuery(const QStringList &tokens);
double scoreChinese(const PreparedPhoto &photo, const ChineseQuery &query);
double scoreChinese(const PhotoItem &photo, const QString &query);

// Row numbers into `photos` of the filtered list, in display order.
QList<qsizetype> filteredRows(const QList<PhotoItem> &photos, const SearchIndex &index,
                              const Filters &filters);
QList<qsizetype> filteredRows(const QList<PhotoItem> &photos, const QList<PreparedPhoto> &prepared,
                              const Filters &filters);
QList<PhotoItem> filteredPhotos(const QList<PhotoItem> &photos, const Filters &filters);

// Month keys of the photos, newest first.
QStringList availableMonths(const QList<PhotoItem> &photos);

struct AlbumChip {
    QString title;
    QString value;
    bool operator==(const AlbumChip &) const = default;
};

// Album names of the photos: trimmed, without blanks and duplicates, in the
// system locale's collation order (texts it ranks equal in code-unit order).
QStringList uniqueAlbums(const QList<PhotoItem> &photos);

// "全部 N", then "未分类 N" when any photo has no album, then one chip per album.
QList<AlbumChip> albumChips(const QList<PhotoItem> &photos, const QStringList &uniqueAlbums);

// Removes leading and trailing space separators and tabs only; line breaks stay.
QString spaceTrimmed(const QString &text);

// Orders texts by Unicode scalar values (UTF-16 code units would put
// characters above U+FFFF before U+E000..U+FFFF).
int compareScalars(QStringView a, QStringView b);

} // namespace quillory::gallery
