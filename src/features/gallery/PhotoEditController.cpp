/*
 * Edits one photo's title and its shared details and saves them through the API client. save()
 * starts saveTask, which raises isSaving, sends the update, reloads the photo list, then shows a
 * toast and asks the sheet to close. canSave depends on both the title and isSaving, so both
 * setters emit its signal. release() hands this controller to releaseWhenIdle with isSaving and
 * its change signal.
 */
#include "PhotoEditController.h"

#include "ReleaseWhenIdle.h"
#include "records/Text.h"
#include "service/APIClient.h"
#include "service/Outcome.h"
#include "state/AppState.h"

namespace quillory {

using namespace Qt::StringLiterals;

PhotoEditController::PhotoEditController(AppState *state, const PhotoItem &photo, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_photo(photo)
    , m_title(photo.title)
    , m_details(photo.album, photo.purchaseDate, photo.note) {}

void PhotoEditController::setTitle(const QString &title) {
    if (m_title == title)
        return;
    m_title = title;
    emit titleChanged();
    emit canSaveChanged();
}

void PhotoEditController::setSaving(bool saving) {
    if (m_isSaving == saving)
        return;
    m_isSaving = saving;
    emit isSavingChanged();
    emit canSaveChanged();
}

bool PhotoEditController::canSave() const {
    // A running save disables saving whatever the title.
    if (m_isSaving)
        return false;
    return std::any_of(m_title.begin(), m_title.end(),
                       [](QChar c) { return c != u' ' && c != u'\t'; });
}

void PhotoEditController::refreshAlbumOptions() {
    // Without a state only the photo's own category is offered.
    m_details.refreshAlbumOptions(m_state ? m_state->uniqueAlbums() : QStringList{});
}

void PhotoEditController::release() {
    releaseWhenIdle(this, &PhotoEditController::isSaving, &PhotoEditController::isSavingChanged);
}

void PhotoEditController::save() {
    saveTask();
}

QCoro::Task<> PhotoEditController::saveTask() {
    if (!m_state || !m_state->token() || m_isSaving)
        co_return;
    // The title is sent trimmed; one that trims to nothing sends no request.
    const QString title = text::trimmed(m_title);
    if (title.isEmpty())
        co_return;
    // The save outlives the sheet: the owner keeps this controller until
    // isSaving falls, so only the end of the session stops it early.
    QPointer<PhotoEditController> self(this);
    QPointer<AppState> state = m_state;
    const quint64 session = state->sessionGeneration();
    // After each wait: true when this controller is gone or the session ended
    // (then the run stops, its busy flag down, and writes nothing back).
    const auto ended = [&] {
        if (!self)
            return true;
        if (AppState::sameSession(state, session))
            return false;
        setSaving(false);
        return true;
    };
    setSaving(true);
    // Values are read before the request, so edits made during the wait do not change what is
    // sent.
    const QString date = m_details.dateToSend();
    const QString album = m_details.albumToSend();
    const QString note = m_details.noteToSend();
    const QString token = *state->token();
    const auto result = co_await attempt(state->client().updatePhoto(
        token, m_photo.id, title, album, date, note, m_photo.star, m_photo.shop));
    if (ended())
        co_return;
    if (!result.ok()) {
        state->handleError(result.error, u"保存失败"_s);
        // On failure closeRequested is not emitted, so the sheet stays open with the edits kept
        // for a retry.
        setSaving(false);
        co_return;
    }
    // The list is reloaded before closing, so the grid shows the saved values when the sheet goes.
    co_await attempt(state->loadPhotos());
    if (ended())
        co_return;
    state->showToast(u"已保存"_s);
    emit closeRequested();
    // The flag falls only after closeRequested, so an owner waiting on isSaving deletes this only
    // after the sheet has been asked to close.
    setSaving(false);
}

} // namespace quillory
