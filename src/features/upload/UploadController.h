#pragma once

#include "UploadDraftModel.h"
#include "features/gallery/PhotoDetails.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace quillory {

class AppState;

// The upload sheet's state and actions: the drafts, the details shared by the
// batch (category, date, note) and the sequential upload run. Made by
// GalleryController::takeUpload, which keeps it until a running upload has
// ended.
class UploadController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by GalleryController.takeUpload")
    Q_PROPERTY(quillory::UploadDraftModel *drafts READ drafts CONSTANT)
    Q_PROPERTY(quillory::PhotoDetails *details READ details CONSTANT)
    Q_PROPERTY(bool isUploading READ isUploading NOTIFY isUploadingChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY progressTextChanged)
    Q_PROPERTY(bool canUpload READ canUpload NOTIFY canUploadChanged)

public:
    explicit UploadController(AppState *state, QObject *parent = nullptr);

    UploadDraftModel *drafts() { return &m_drafts; }
    PhotoDetails *details() { return &m_details; }
    bool isUploading() const { return m_isUploading; }
    QString progressText() const { return m_progressText; }
    bool canUpload() const { return !m_isUploading && m_drafts.count() > 0; }

    void setInitialDrafts(QList<UploadDraftItem> drafts);

    // When the sheet comes on screen: the categories in use.
    Q_INVOKABLE void refreshAlbumOptions();
    Q_INVOKABLE void removeDraft(const QString &id);
    Q_INVOKABLE void appendMore(const QList<QUrl> &files);
    Q_INVOKABLE void uploadAll();
    // The sheet closed: this goes now, or once a running upload has reloaded
    // the photos and told the member.
    Q_INVOKABLE void release();

    QCoro::Task<> appendMoreTask(QList<QUrl> files);
    QCoro::Task<> uploadAllTask();

signals:
    void isUploadingChanged();
    void progressTextChanged();
    void canUploadChanged();
    // The sheet should close: the batch is done or no draft is left.
    void closeRequested();

private:
    void setUploading(bool uploading);
    void setProgressText(const QString &text);

    QPointer<AppState> m_state;
    UploadDraftModel m_drafts;
    PhotoDetails m_details;
    bool m_isUploading = false;
    QString m_progressText;
};

} // namespace quillory
