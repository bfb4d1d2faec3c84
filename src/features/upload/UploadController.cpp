#include "UploadController.h"

#include "features/gallery/ReleaseWhenIdle.h"
#include "records/Text.h"
#include "service/APIClient.h"
#include "service/Outcome.h"
#include "state/AppState.h"

namespace quillory {

using namespace Qt::StringLiterals;

UploadController::UploadController(AppState *state, QObject *parent)
    : QObject(parent)
    , m_state(state) {
    connect(&m_drafts, &UploadDraftModel::countChanged, this, &UploadController::canUploadChanged);
}

void UploadController::setUploading(bool uploading) {
    if (m_isUploading == uploading)
        return;
    m_isUploading = uploading;
    emit isUploadingChanged();
    emit canUploadChanged();
}

void UploadController::setProgressText(const QString &text) {
    if (m_progressText == text)
        return;
    m_progressText = text;
    emit progressTextChanged();
}

void UploadController::setInitialDrafts(QList<UploadDraftItem> drafts) {
    m_drafts.setDrafts(std::move(drafts));
}

void UploadController::refreshAlbumOptions() {
    m_details.refreshAlbumOptions(m_state ? m_state->uniqueAlbums() : QStringList{});
}

void UploadController::removeDraft(const QString &id) {
    if (m_drafts.removeId(id) && m_drafts.count() == 0)
        emit closeRequested();
}

void UploadController::appendMore(const QList<QUrl> &files) {
    appendMoreTask(files);
}

QCoro::Task<> UploadController::appendMoreTask(QList<QUrl> files) {
    // Numbers continue from the count at the start; each draft appears as
    // soon as it is ready.
    if (!m_state)
        co_return;
    const int start = m_drafts.count();
    QPointer<UploadController> self(this);
    QPointer<AppState> state = m_state;
    const quint64 session = state->sessionGeneration();
    const qsizetype count = std::min<qsizetype>(files.size(), kMaxPickedImages);
    for (qsizetype p = 0; p < count; ++p) {
        QList<QUrl> single;
        single.append(files[p]);
        const auto one = co_await attempt(importPickedImages(single, int(start + p + 1)));
        // Drafts of a session that has ended go nowhere.
        if (!self || !state || state->sessionGeneration() != session)
            co_return;
        if (one.ok()) {
            for (const UploadDraftItem &draft : *one.value)
                m_drafts.append(draft);
        }
    }
}

void UploadController::release() {
    releaseWhenIdle(this, &UploadController::isUploading, &UploadController::isUploadingChanged);
}

void UploadController::uploadAll() {
    uploadAllTask();
}

QCoro::Task<> UploadController::uploadAllTask() {
    if (!m_state || !m_state->token() || m_drafts.count() == 0 || m_isUploading)
        co_return;
    // The run outlives the sheet: whoever owns this controller keeps it until
    // isUploading falls, so only the end of the session stops it early.
    QPointer<UploadController> self(this);
    QPointer<AppState> state = m_state;
    const quint64 session = state->sessionGeneration();
    // After each wait: true when this controller is gone or the session ended
    // (then the run stops, its busy flag down, and writes nothing back).
    const auto ended = [&] {
        if (!self)
            return true;
        if (AppState::sameSession(state, session))
            return false;
        setUploading(false);
        return true;
    };
    const QString token = *state->token();
    setUploading(true);

    const QString date = m_details.dateToSend();
    const QString album = m_details.albumToSend();
    const QString note = m_details.noteToSend();
    // The run works on the drafts as they were when it started.
    const QList<UploadDraftItem> batch = m_drafts.drafts();

    QStringList sent;
    std::exception_ptr failure;
    for (int i = 1; i <= batch.size(); ++i) {
        const UploadDraftItem &draft = batch[i - 1];
        setProgressText(u"正在上传 "_s + QString::number(i) + u'/' +
                        QString::number(m_drafts.count()) + u'…');
        QString title = text::trimmed(draft.title);
        if (title.isEmpty())
            title = u"照片 "_s + QString::number(i);
        const QMap<QString, QString> fields{
            {u"title"_s, title}, {u"album"_s, album}, {u"purchaseDate"_s, date}, {u"note"_s, note}};
        const QString filename = u"photo-"_s + QString::number(i) + u".jpg"_s;
        const auto result =
            co_await attempt(state->client().uploadPhoto(token, draft.jpegData, filename, fields));
        if (ended())
            co_return;
        if (!result.ok()) {
            failure = result.error;
            break;
        }
        sent.append(draft.id);
    }
    const int failedAt = int(sent.size()) + 1;

    if (sent.isEmpty() || AppState::isSessionExpired(failure)) {
        // Nothing stored, or the session is over: the error says it all, and
        // the drafts stay for another try.
        state->handleError(failure, u"第 "_s + QString::number(failedAt) + u" 张上传失败"_s);
        setUploading(false);
        co_return;
    }
    const bool complete = !failure;
    if (!complete) {
        // The stored photos leave the sheet; the rest wait for another try.
        for (const QString &id : sent)
            m_drafts.removeId(id);
    }
    co_await attempt(state->loadPhotos());
    if (ended())
        co_return;
    co_await attempt(state->loadStorage());
    if (ended())
        co_return;
    const QString stored = u"已上传 "_s + QString::number(sent.size()) + u" 张照片"_s;
    if (complete) {
        state->showToast(stored);
        emit closeRequested();
    } else {
        // One message tells what went up and what stopped the run.
        const QString reason = AppState::errorMessage(failure);
        state->showToast(stored + u"，第 "_s + QString::number(failedAt) + u" 张上传失败："_s +
                         (reason.isEmpty() ? u"上传失败"_s : reason));
    }
    setUploading(false);
}

} // namespace quillory
