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
};

PreparedPhoto preparePhoto(const PhotoItem &photo);
QList<PreparedPhoto> preparePhotos(const QList<PhotoItem> &photos);

// The query cut at the eight separators, lower-cased, without empty pieces.
QStringList queryTokens(const QString &trimmedQuery);

// Relevance of one photo for an already trimmed query; 0 when it does not match.
double scorePhoto(const PhotoItem &photo, const QString &query);
double scorePrepared(const PreparedPhoto &photo, const QStringList &tokens);

// Row numbers into `photos` of the filtered list, in display order.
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
