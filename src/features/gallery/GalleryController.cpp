/*
 * Carries out the gallery screen's actions against the shared AppState. Refresh and the watermark
 * switch pass straight to the state, deletes call the API client, and picked files become upload
 * drafts that wait here until takeUpload moves them into a new UploadController. The delete and
 * import tasks copy the state into a QPointer and record its session generation before their first
 * wait, and check AppState::sameSession after it, so a reply from an ended session writes nothing
 * back. Sheet controllers are made with this object as parent and are handed to their own
 * release() when their sheet closes.
 */
#include "GalleryController.h"

#include "service/APIClient.h"
#include "service/Outcome.h"
#include "state/AppState.h"

namespace quillory {

using namespace Qt::StringLiterals;

GalleryController::GalleryController(QObject *parent)
    : QObject(parent) {}

GalleryController::~GalleryController() = default;

void GalleryController::setAppState(AppState *state) {
    if (m_state == state)
        return;
    m_state = state;
    // The filtered grid reads from the new state's photo model; a null state leaves the grid with
    // no source.
    m_model.setSource(state ? state->photoModel() : nullptr);
    emit appStateChanged();
}

void GalleryController::setManageMode(bool on) {
    if (m_manageMode == on)
        return;
    m_manageMode = on;
    if (!on)
        m_model.clearSelection();
    emit manageModeChanged();
}

void GalleryController::setBatchDeleting(bool deleting) {
    if (m_isBatchDeleting == deleting)
        return;
    m_isBatchDeleting = deleting;
    emit isBatchDeletingChanged();
}

void GalleryController::refresh() {
    // A pull while a refresh is already running does nothing, so refreshAll is never stacked.
    if (!m_state || m_state->isRefreshing())
        return;
    runRefresh();
}

QCoro::Task<> GalleryController::runRefresh() {
    QPointer<AppState> state = m_state;
    co_await attempt(state->refreshAll());
}

void GalleryController::selectWatermarkName(const QString &id) {
    if (!m_state)
        return;
    // An id that matches no watermark name starts nothing.
    for (const WatermarkNameItem &item : m_state->watermarkNames()) {
        if (item.id == id) {
            // The item is copied into the coroutine's by-value parameter, so it stays valid even
            // if the state's list changes during the wait.
            runSelectWatermark(item);
            return;
        }
    }
}

QCoro::Task<> GalleryController::runSelectWatermark(WatermarkNameItem item) {
    // The state drops the reply itself when the session has ended meanwhile.
    QPointer<AppState> state = m_state;
    co_await attempt(state->selectWatermarkName(std::move(item)));
}

void GalleryController::deleteSinglePhoto(const QString &id) {
    // The task starts at once and runs up to its first wait; the caller does not wait for it and
    // QML gets no result.
    deleteSinglePhotoTask(id);
}
void GalleryController::deleteSelectedPhotos() {
    deleteSelectedPhotosTask();
}
void GalleryController::loadPickedPhotos(const QList<QUrl> &files) {
    loadPickedPhotosTask(files);
}

QCoro::Task<> GalleryController::deleteSinglePhotoTask(QString id) {
    // Without a sign-in token no request is made.
    if (!m_state || !m_state->token())
        co_return;
    QPointer<AppState> state = m_state;
    // Session and token are taken before the request, so the check after the wait compares against
    // the session the request was sent in.
    const quint64 session = state->sessionGeneration();
    const QString token = *state->token();
    const auto result = co_await attempt(state->client().deletePhoto(token, id));
    if (!AppState::sameSession(state, session))
        co_return;
    if (!result.ok()) {
        state->handleError(result.error, u"删除失败"_s);
        co_return;
    }
    // The photo leaves the local list only once the server confirms; storage is then reloaded.
    state->removePhotos({id});
    state->showToast(u"已删除"_s);
    co_await attempt(state->loadStorage());
}

QCoro::Task<> GalleryController::deleteSelectedPhotosTask() {
    // A second batch while one runs is refused here.
    if (!m_state || !m_state->token() || m_isBatchDeleting)
        co_return;
    // self notices this controller being destroyed during a wait, since the loop touches m_model
    // and the busy flag afterwards.
    QPointer<GalleryController> self(this);
    QPointer<AppState> state = m_state;
    const QString token = *state->token();
    setBatchDeleting(true);
    // The selection is copied once, so removing photos inside the loop does not change what is
    // iterated.
    const QList<QString> ids = m_model.selectedIds().values();
    const quint64 session = state->sessionGeneration();
    // Counts only confirmed deletes: with three selected and the second failing for a reason other
    // than an expired sign-in, two are removed and the toast reports 2.
    int deleted = 0;
    // One request at a time; a failed id is skipped and not counted.
    for (const QString &id : ids) {
        const auto result = co_await attempt(state->client().deletePhoto(token, id));
        if (!self)
            co_return;
        // A changed session stops the batch with its busy flag down; the selection is left as it
        // was.
        if (!AppState::sameSession(state, session)) {
            setBatchDeleting(false);
            co_return;
        }
        if (result.ok()) {
            ++deleted;
            state->removePhotos({id});
        } else if (AppState::isSessionExpired(result.error)) {
            // An expired sign-in ends the batch as it ends every other call.
            state->handleError(result.error, u"删除失败"_s);
            // Ends like the normal finish below, but without the count toast or the storage
            // reload.
            m_model.clearSelection();
            setManageMode(false);
            setBatchDeleting(false);
            co_return;
        }
    }
    m_model.clearSelection();
    setManageMode(false);
    state->showToast(u"已删除 %1 张照片"_s.arg(deleted));
    co_await attempt(state->loadStorage());
    // The busy flag stays up through the storage reload, so no new batch starts before it ends; it
    // is lowered only if this controller outlived the wait.
    if (self)
        setBatchDeleting(false);
}

QCoro::Task<> GalleryController::loadPickedPhotosTask(QList<QUrl> files) {
    if (!m_state)
        co_return;
    QPointer<GalleryController> self(this);
    QPointer<AppState> state = m_state;
    const quint64 session = state->sessionGeneration();
    // A failed import or an empty result ends the task quietly.
    auto drafts = co_await attempt(importPickedImages(std::move(files), 1));
    // Pictures picked in a session that has ended open no sheet in the next.
    if (!self || !AppState::sameSession(state, session) || !drafts.ok() || drafts.value->isEmpty())
        co_return; // nothing usable was picked: nothing to show
    // New drafts replace any still waiting; they stay until takeUpload moves them out.
    m_pendingDrafts = std::move(*drafts.value);
    emit uploadDraftsReady();
}

PhotoEditController *GalleryController::editPhoto(const QString &id) {
    if (!m_state)
        return nullptr;
    for (const PhotoItem &photo : m_state->photos()) {
        // The controller gets this object as parent, so QML does not take ownership and release()
        // decides when it goes.
        if (photo.id == id)
            return new PhotoEditController(m_state, photo, this);
    }
    return nullptr;
}

UploadController *GalleryController::takeUpload() {
    if (!m_state)
        return nullptr;
    auto *upload = new UploadController(m_state, this);
    // Pending drafts move into the new controller, so a second call without new picks yields one
    // with no drafts.
    upload->setInitialDrafts(takePendingDrafts());
    return upload;
}

void GalleryController::release(QObject *sheetController) {
    // Only controllers this gallery made are released; null or foreign objects are ignored.
    if (!sheetController || sheetController->parent() != this)
        return;
    // A save or an upload run goes on when its sheet closes: its controller
    // stays until the run has reloaded and told the member.
    if (auto *upload = qobject_cast<UploadController *>(sheetController))
        upload->release();
    else if (auto *edit = qobject_cast<PhotoEditController *>(sheetController))
        edit->release();
    else
        sheetController->deleteLater();
}

} // namespace quillory
