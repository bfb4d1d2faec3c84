/*
 * Gives the gallery screen a GalleryController built from its state, plus its own pull-to-refresh
 * flag and the edit and upload sheet controllers. Setting a different state replaces the
 * controller through the unique_ptr. Sheet controllers are parented to this object and come back
 * through release(), which keeps one whose upload or save is running until its busy flag falls.
 */
#include "GalleryScreen.h"

namespace quillory {

GalleryScreen::GalleryScreen(QObject *parent)
    : QObject(parent) {}

GalleryScreen::~GalleryScreen() = default;

void GalleryScreen::setAppState(AppState *state) {
    if (m_state == state)
        return;
    m_state = state;
    // Each state change builds a fresh controller, so the old one's pending drafts and selection
    // are dropped with it.
    m_controller = state ? std::make_unique<GalleryController>(state) : nullptr;
    emit appStateChanged();
}

void GalleryScreen::refresh() {
    if (!m_state || m_isRefreshing)
        return;
    runRefresh();
}

QCoro::Task<> GalleryScreen::runRefresh() {
    QPointer<GalleryScreen> self(this);
    QPointer<AppState> state = m_state;
    // The flag is raised before the wait and lowered after it, so refresh() ignores pulls while
    // one runs.
    m_isRefreshing = true;
    emit isRefreshingChanged();
    co_await state->refreshAll();
    // If the screen was destroyed during the wait, no signal is sent.
    if (!self)
        co_return;
    m_isRefreshing = false;
    emit isRefreshingChanged();
    emit refreshed();
}

void GalleryScreen::selectWatermarkName(const QString &id) {
    if (!m_state)
        return;
    for (const WatermarkNameItem &item : m_state->watermarkNames()) {
        if (item.id == id) {
            runSelectWatermark(item);
            return;
        }
    }
}

QCoro::Task<> GalleryScreen::runSelectWatermark(WatermarkNameItem item) {
    QPointer<AppState> state = m_state;
    co_await state->selectWatermarkName(std::move(item));
}

PhotoEditController *GalleryScreen::editPhoto(const QString &id) {
    if (!m_state)
        return nullptr;
    for (const PhotoItem &photo : m_state->photos()) {
        if (photo.id == id)
            return new PhotoEditController(m_state, photo, this);
    }
    return nullptr;
}

UploadController *GalleryScreen::takeUpload() {
    if (!m_state || !m_controller)
        return nullptr;
    auto *upload = new UploadController(m_state, this);
    // Drafts are taken from the controller, which empties its own list.
    upload->setInitialDrafts(m_controller->takePendingDrafts());
    return upload;
}

void GalleryScreen::release(QObject *sheetController) {
    if (!sheetController || sheetController->parent() != this)
        return;
    // A save or an upload run goes on when its sheet closes: its controller
    // stays until the run has reloaded and told the member.
    if (auto *upload = qobject_cast<UploadController *>(sheetController);
        upload && upload->isUploading()) {
        // The upload is the connection's context, so the connection ends with it; the first change
        // that leaves it idle deletes it.
        connect(upload, &UploadController::isUploadingChanged, upload, [upload] {
            if (!upload->isUploading())
                upload->deleteLater();
        });
        return;
    }
    if (auto *edit = qobject_cast<PhotoEditController *>(sheetController);
        edit && edit->isSaving()) {
        // Same as for uploads: the edit controller is deleted once its save is no longer running.
        connect(edit, &PhotoEditController::isSavingChanged, edit, [edit] {
            if (!edit->isSaving())
                edit->deleteLater();
        });
        return;
    }
    sheetController->deleteLater();
}

} // namespace quillory
