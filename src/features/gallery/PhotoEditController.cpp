#include "PhotoEditController.h"

#include "library/CategoryOptions.h"
#include "library/GallerySearch.h"
#include "records/DateFormatters.h"
#include "records/Text.h"
#include "service/APIClient.h"
#include "service/Outcome.h"
#include "state/AppState.h"

namespace quillory {

PhotoEditController::PhotoEditController(AppState *state, const PhotoItem &photo, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_photo(photo)
    , m_title(photo.title)
    , m_albumOptions{gallery::kUncategorisedFilter}
    , m_note(photo.note) {
    const QString album = text::trimmed(photo.album);
    m_album = album.isEmpty() ? gallery::kUncategorisedFilter : album;
    // Records may carry a time after the day ("2026-11-20 10:30").
    const std::optional<QDate> stored =
        dates::ymd().parseDate(text::trimmed(photo.purchaseDate).left(10));
    m_dateReadable = stored.has_value();
    m_purchaseDate = stored.value_or(QDate::currentDate());
}

void PhotoEditController::setTitle(const QString &title) {
    if (m_title == title)
        return;
    m_title = title;
    emit titleChanged();
    emit canSaveChanged();
}

void PhotoEditController::setAlbum(const QString &album) {
    if (m_album == album)
        return;
    m_album = album;
    emit albumChanged();
}

void PhotoEditController::setPurchaseDate(QDate date) {
    if (!date.isValid())
        return;
    m_dateTouched = true;
    if (m_purchaseDate == date)
        return;
    m_purchaseDate = date;
    emit purchaseDateChanged();
}

QString PhotoEditController::dateText() const {
    return dates::ymd().format(m_purchaseDate);
}

QString PhotoEditController::dateToSend() const {
    // Fixing a title must never replace an empty or unreadable date by today.
    if (m_dateTouched || m_dateReadable)
        return dates::ymd().format(m_purchaseDate);
    return m_photo.purchaseDate;
}

void PhotoEditController::pickDate(int year, int month, int day) {
    setPurchaseDate(QDate(year, month, day));
}

void PhotoEditController::setNote(const QString &note) {
    if (m_note == note)
        return;
    m_note = note;
    emit noteChanged();
}

void PhotoEditController::setSaving(bool saving) {
    if (m_isSaving == saving)
        return;
    m_isSaving = saving;
    emit isSavingChanged();
    emit canSaveChanged();
}

bool PhotoEditController::canSave() const {
    if (m_isSaving)
        return false;
    return std::any_of(m_title.begin(), m_title.end(),
                       [](QChar c) { return c != u' ' && c != u'\t'; });
}

void PhotoEditController::refreshAlbumOptions() {
    m_albumOptions = categoryOptions(m_state ? m_state->uniqueAlbums() : QStringList{}, m_album);
    emit albumOptionsChanged();
}

void PhotoEditController::createCategory(const QString &name) {
    const qsizetype before = m_albumOptions.size();
    setAlbum(addCategory(m_albumOptions, name, m_album));
    if (m_albumOptions.size() != before)
        emit albumOptionsChanged();
}

void PhotoEditController::save() {
    saveTask();
}

QCoro::Task<> PhotoEditController::saveTask() {
    if (!m_state || !m_state->token() || m_isSaving)
        co_return;
    const QString title = text::trimmed(m_title);
    if (title.isEmpty())
        co_return;
    // The save outlives the sheet: the owner keeps this controller until
    // isSaving falls, so only the end of the session stops it early.
    QPointer<PhotoEditController> self(this);
    QPointer<AppState> state = m_state;
    const quint64 session = state->sessionGeneration();
    const auto sessionGone = [&] { return !state || state->sessionGeneration() != session; };
    setSaving(true);
    const QString date = dateToSend();
    const QString album = categoryToSend(m_album);
    const QString note = text::trimmed(m_note);
    const QString token = *state->token();
    const auto result = co_await attempt(state->client().updatePhoto(
        token, m_photo.id, title, album, date, note, m_photo.star, m_photo.shop));
    if (!self)
        co_return;
    if (sessionGone()) {
        setSaving(false);
        co_return;
    }
    if (!result.ok()) {
        state->handleError(result.error, QStringLiteral("保存失败"));
        setSaving(false);
        co_return;
    }
    co_await state->loadPhotos();
    if (!self)
        co_return;
    if (sessionGone()) {
        setSaving(false);
        co_return;
    }
    state->showToast(QStringLiteral("已保存"));
    emit closeRequested();
    setSaving(false);
}

} // namespace quillory
