#include "GalleryController.h"

#include "service/APIClient.h"
#include "service/Outcome.h"
#include "state/AppState.h"

namespace quillory {

GalleryController::GalleryController(AppState *state, QObject *parent)
    : QObject(parent)
    , m_state(state) {
    m_model.setSource(state ? state->photoModel() : nullptr);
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

void GalleryController::deleteSinglePhoto(const QString &id) {
    deleteSinglePhotoTask(id);
}
void GalleryController::deleteSelectedPhotos() {
    deleteSelectedPhotosTask();
}
void GalleryController::loadPickedPhotos(const QList<QUrl> &files) {
    loadPickedPhotosTask(files);
}

QCoro::Task<> GalleryController::deleteSinglePhotoTask(QString id) {
    if (!m_state || !m_state->token())
        co_return;
    QPointer<AppState> state = m_state;
    const quint64 session = state->sessionGeneration();
    const QString token = *state->token();
    const auto result = co_await attempt(state->client().deletePhoto(token, id));
    if (!state || state->sessionGeneration() != session)
        co_return;
    if (!result.ok()) {
        state->handleError(result.error, QStringLiteral("删除失败"));
        co_return;
    }
    state->removePhotos({id});
    state->showToast(QStringLiteral("已删除"));
    co_await state->loadStorage();
}

QCoro::Task<> GalleryController::deleteSelectedPhotosTask() {
    if (!m_state || !m_state->token() || m_isBatchDeleting)
        co_return;
    QPointer<GalleryController> self(this);
    QPointer<AppState> state = m_state;
    const QString token = *state->token();
    setBatchDeleting(true);
    const QList<QString> ids = m_model.selectedIds().values();
    const quint64 session = state->sessionGeneration();
    int deleted = 0;
    // One request at a time; a failed id is skipped and not counted.
    for (const QString &id : ids) {
        const auto result = co_await attempt(state->client().deletePhoto(token, id));
        if (!self || !state)
            co_return;
        if (state->sessionGeneration() != session) {
            setBatchDeleting(false);
            co_return;
        }
        if (result.ok()) {
            ++deleted;
            state->removePhotos({id});
        } else if (AppState::isSessionExpired(result.error)) {
            // An expired sign-in ends the batch as it ends every other call.
            state->handleError(result.error, QStringLiteral("删除失败"));
            m_model.clearSelection();
            setManageMode(false);
            setBatchDeleting(false);
            co_return;
        }
    }
    m_model.clearSelection();
    setManageMode(false);
    state->showToast(QStringLiteral("已删除 %1 张照片").arg(deleted));
    co_await state->loadStorage();
    if (self)
        setBatchDeleting(false);
}

QCoro::Task<> GalleryController::loadPickedPhotosTask(QList<QUrl> files) {
    QPointer<GalleryController> self(this);
    QList<UploadDraftItem> drafts = co_await importPickedImages(std::move(files), 1);
    if (!self || drafts.isEmpty())
        co_return; // nothing usable was picked: nothing to show
    m_pendingDrafts = std::move(drafts);
    emit uploadDraftsReady();
}

} // namespace quillory
