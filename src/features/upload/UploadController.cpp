#include "UploadController.h"

#include "library/CategoryOptions.h"
#include "library/GallerySearch.h"
#include "records/DateFormatters.h"
#include "records/Text.h"
#include "service/APIClient.h"
#include "service/Outcome.h"
#include "state/AppState.h"

namespace quillory {

UploadController::UploadController(AppState *state, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_album(gallery::kUncategorisedFilter)
    , m_albumOptions{gallery::kUncategorisedFilter}
    , m_purchaseDate(QDate::currentDate()) {
    connect(&m_drafts, &UploadDraftModel::countChanged, this, &UploadController::canUploadChanged);
}

void UploadController::setAlbum(const QString &album) {
    if (m_album == album)
        return;
    m_album = album;
    emit albumChanged();
}

void UploadController::setPurchaseDate(QDate date) {
    if (m_purchaseDate == date)
        return;
    m_purchaseDate = date;
    emit purchaseDateChanged();
}

void UploadController::setNote(const QString &note) {
    if (m_note == note)
        return;
    m_note = note;
    emit noteChanged();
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
    m_albumOptions = categoryOptions(m_state ? m_state->uniqueAlbums() : QStringList{});
    emit albumOptionsChanged();
}

void UploadController::createCategory(const QString &name) {
    const qsizetype before = m_albumOptions.size();
    setAlbum(addCategory(m_albumOptions, name, m_album));
    if (m_albumOptions.size() != before)
        emit albumOptionsChanged();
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
    const int start = m_drafts.count();
    QPointer<UploadController> self(this);
    const qsizetype count = std::min<qsizetype>(files.size(), kMaxPickedImages);
    for (qsizetype p = 0; p < count; ++p) {
        QList<QUrl> single;
        single.append(files[p]);
        QList<UploadDraftItem> one = co_await importPickedImages(single, int(start + p + 1));
        if (!self)
            co_return;
        for (const UploadDraftItem &draft : one)
            m_drafts.append(draft);
    }
}

void UploadController::uploadAll() {
    uploadAllTask();
}

QCoro::Task<> UploadController::uploadAllTask() {
    if (!m_state || !m_state->token() || m_drafts.count() == 0 || m_isUploading)
        co_return;
    QPointer<UploadController> self(this);
    AppState *state = m_state;
    const QString token = *state->token();
    setUploading(true);

    const QString date = dates::ymd().format(m_purchaseDate);
    const QString album = text::trimmed(categoryToSend(m_album));
    const QString note = text::trimmed(m_note);
    // The run works on the drafts as they were when it started.
    const QList<UploadDraftItem> batch = m_drafts.drafts();

    QStringList sent;
    for (int i = 1; i <= batch.size(); ++i) {
        const UploadDraftItem &draft = batch[i - 1];
        setProgressText(QStringLiteral("正在上传 %1/%2…").arg(i).arg(m_drafts.count()));
        QString title = text::trimmed(draft.title);
        if (title.isEmpty())
            title = QStringLiteral("照片 %1").arg(i);
        const QMap<QString, QString> fields{{QStringLiteral("title"), title},
                                            {QStringLiteral("album"), album},
                                            {QStringLiteral("purchaseDate"), date},
                                            {QStringLiteral("note"), note}};
        const auto result = co_await attempt(state->client().uploadPhoto(
            token, draft.jpegData, QStringLiteral("photo-%1.jpg").arg(i), fields));
        if (!self)
            co_return;
        if (!result.ok()) {
            // Reported at once; drafts from here on stay in the sheet.
            state->handleError(result.error, QStringLiteral("第 %1 张上传失败").arg(i));
            break;
        }
        sent.append(draft.id);
    }

    if (sent.isEmpty()) {
        setUploading(false); // nothing stored: the member can retry
        co_return;
    }
    const bool complete = sent.size() == batch.size();
    if (!complete) {
        // The stored photos leave the sheet; the rest wait for another try.
        for (const QString &id : sent)
            m_drafts.removeId(id);
    }
    co_await state->loadPhotos();
    co_await state->loadStorage();
    if (!self)
        co_return;
    if (complete) {
        state->showToast(QStringLiteral("已上传 %1 张照片").arg(sent.size()));
        emit closeRequested();
    }
    setUploading(false);
}

} // namespace quillory
