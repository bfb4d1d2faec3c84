/*
 * Saves watermarked copies of a list of photos one at a time, awaiting each save before the next
 * begins. Progress is exposed as current and total, and a total of zero means idle. exportSelected
 * builds the ordered list from a gallery model and starts exportPhotosTask, which stops at the
 * first failure and shows a toast counting what was saved.
 */
#include "BatchExportController.h"

#include "PhotoExport.h"
#include "library/GalleryModel.h"
#include "service/APIError.h"
#include "service/Outcome.h"
#include "state/AppState.h"

namespace quillory {

using namespace Qt::StringLiterals;

namespace {

// Rethrows the stored error only to inspect its type. Anything not derived from std::exception
// yields an empty message, which the caller replaces with a generic one.
QString messageOf(const std::exception_ptr &error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return describeError(e);
    } catch (...) {
    }
    return {};
}

// True only for the export path's own session-ended signal, which the batch drops without a toast.
bool isSessionEnd(const std::exception_ptr &error) {
    try {
        std::rethrow_exception(error);
    } catch (const photoexport::SessionEnded &) {
        return true;
    } catch (...) {
    }
    return false;
}

} // namespace

BatchExportController::BatchExportController(QObject *parent)
    : QObject(parent) {}

void BatchExportController::setAppState(AppState *state) {
    if (m_state == state)
        return;
    m_state = state;
    emit appStateChanged();
}

QString BatchExportController::progressText() const {
    if (m_total == 0)
        return {};
    return u"正在保存 %1/%2…"_s.arg(m_current).arg(m_total);
}

void BatchExportController::setProgress(int current, int total) {
    if (m_current == current && m_total == total)
        return;
    m_current = current;
    m_total = total;
    emit progressChanged();
}

void BatchExportController::exportSelected(QObject *galleryModel) {
    auto *model = qobject_cast<GalleryModel *>(galleryModel);
    if (!model || !m_state)
        return;
    const QSet<QString> &selected = model->selectedIds();
    QList<PhotoItem> photos;
    QSet<QString> taken;
    // The first pass keeps the grid's order. The taken set stops a photo listed twice from being
    // saved twice.
    for (const PhotoItem &p : model->filteredPhotos())
        if (selected.contains(p.id) && !taken.contains(p.id)) {
            photos.append(p);
            taken.insert(p.id);
        }
    // Selected photos that the filter hides are appended in library order. For example, with A and
    // C shown and B hidden, all three selected, the order is A, C, B.
    for (const PhotoItem &p : m_state->photos())
        if (selected.contains(p.id) && !taken.contains(p.id)) {
            photos.append(p);
            taken.insert(p.id);
        }
    exportPhotos(std::move(photos));
}

void BatchExportController::exportPhotos(QList<PhotoItem> photos) {
    exportPhotosTask(std::move(photos));
}

QCoro::Task<> BatchExportController::exportPhotosTask(QList<PhotoItem> photos) {
    // A running batch (total above zero) makes a second call return at once, and an empty list
    // never sets progress.
    if (!m_state || !m_state->token() || isExporting() || photos.isEmpty())
        co_return;
    QPointer<BatchExportController> self(this);
    QPointer<AppState> state = m_state;
    const quint64 generation = state->sessionGeneration();
    const int total = int(photos.size());
    for (int i = 0; i < total; ++i) {
        setProgress(i + 1, total);
        // The account's style of the moment, as the gallery shows it.
        const WatermarkSettings settings = state->watermarkSettings();
        std::optional<PhotoItem> photo = photos.at(i);
        const auto result =
            co_await attempt(photoexport::saveWatermarked(state, std::move(photo), settings));
        if (!self)
            co_return;
        // A session change clears progress and stops silently, since the result belongs to the old
        // session.
        if (!state || state->sessionGeneration() != generation) {
            setProgress(0, 0);
            co_return;
        }
        if (result.ok())
            continue;
        setProgress(0, 0);
        if (isSessionEnd(result.error))
            co_return;
        if (AppState::isSessionExpired(result.error)) {
            state->handleError(result.error, u"保存水印图失败"_s);
            co_return;
        }
        QString message = messageOf(result.error);
        if (message.isEmpty())
            message = u"保存水印图失败"_s;
        // i photos were saved before this one. For example, a failure at the third photo (i = 2)
        // reports 2 saved and the 3rd failed.
        state->showToast(u"已保存 %1 张，第 %2 张失败："_s.arg(i).arg(i + 1) + message);
        co_return;
    }
    setProgress(0, 0);
    state->showToast(u"已保存 %1 张水印图到相册"_s.arg(total));
}

} // namespace quillory
