/*
 * Holds one photo's category, day and note for a sheet and turns them into what a save or an
 * upload sends. A blank category is shown as the uncategorised entry and is mapped back through
 * categoryToSend. A stored date that will not parse is shown as today; m_dateReadable and
 * m_dateTouched decide whether the shown day or the stored text goes out.
 */
#include "PhotoDetails.h"

#include "library/CategoryOptions.h"
#include "library/GallerySearch.h"
#include "records/DateFormatters.h"
#include "records/Text.h"

namespace quillory {

PhotoDetails::PhotoDetails(QObject *parent)
    : QObject(parent)
    , m_album(gallery::kUncategorisedFilter)
    , m_albumOptions{gallery::kUncategorisedFilter}
    , m_purchaseDate(QDate::currentDate()) {}

PhotoDetails::PhotoDetails(const QString &album, const QString &purchaseDate, const QString &note,
                           QObject *parent)
    : QObject(parent)
    , m_albumOptions{gallery::kUncategorisedFilter}
    , m_storedDate(purchaseDate)
    , m_note(note) {
    const QString trimmedAlbum = text::trimmed(album);
    m_album = trimmedAlbum.isEmpty() ? gallery::kUncategorisedFilter : trimmedAlbum;
    // Records may carry a time after the day ("2026-11-20 10:30").
    const std::optional<QDate> stored =
        dates::ymd().parseDate(text::trimmed(purchaseDate).left(10));
    m_dateReadable = stored.has_value();
    // An unreadable date shows today while m_storedDate keeps the text as it came.
    m_purchaseDate = stored.value_or(QDate::currentDate());
}

void PhotoDetails::setAlbum(const QString &album) {
    if (m_album == album)
        return;
    m_album = album;
    emit albumChanged();
}

void PhotoDetails::setPurchaseDate(QDate date) {
    if (!date.isValid())
        return;
    // Touched is set before the equality test, so picking the day already shown still sends that
    // day instead of the stored text.
    m_dateTouched = true;
    if (m_purchaseDate == date)
        return;
    m_purchaseDate = date;
    emit purchaseDateChanged();
}

QString PhotoDetails::dateText() const {
    return dates::ymd().format(m_purchaseDate);
}

void PhotoDetails::setNote(const QString &note) {
    if (m_note == note)
        return;
    m_note = note;
    emit noteChanged();
}

void PhotoDetails::refreshAlbumOptions(const QStringList &uniqueAlbums) {
    // The list is rebuilt from scratch on every call.
    m_albumOptions = categoryOptions(uniqueAlbums, m_album);
    emit albumOptionsChanged();
}

void PhotoDetails::createCategory(const QString &name) {
    const qsizetype before = m_albumOptions.size();
    // addCategory may append to m_albumOptions and returns the album to choose; a changed size is
    // the only sign that it appended.
    setAlbum(addCategory(m_albumOptions, name, m_album));
    if (m_albumOptions.size() != before)
        emit albumOptionsChanged();
}

void PhotoDetails::pickDate(int year, int month, int day) {
    // An impossible day such as 2025-02-30 gives an invalid QDate, which setPurchaseDate ignores.
    setPurchaseDate(QDate(year, month, day));
}

QString PhotoDetails::albumToSend() const {
    return text::trimmed(categoryToSend(m_album));
}

QString PhotoDetails::dateToSend() const {
    // An untouched stored text such as "n/a" goes back unchanged; once a day is picked, the shown
    // day is sent instead.
    if (m_dateTouched || m_dateReadable)
        return dates::ymd().format(m_purchaseDate);
    return m_storedDate;
}

QString PhotoDetails::noteToSend() const {
    return text::trimmed(m_note);
}

} // namespace quillory
