#pragma once

#include "library/GalleryModel.h"
#include "platform/PhotoImport.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUrl>

namespace quillory {

class AppState;

// The gallery screen's state and actions: the filtered grid, manage mode with
// single and batch deletes, and turning picked images into upload drafts.
class GalleryController : public QObject {
    Q_OBJECT
    Q_PROPERTY(quillory::GalleryModel *model READ model CONSTANT)
    Q_PROPERTY(bool manageMode READ manageMode WRITE setManageMode NOTIFY manageModeChanged)
    Q_PROPERTY(bool isBatchDeleting READ isBatchDeleting NOTIFY isBatchDeletingChanged)

public:
    explicit GalleryController(AppState *state, QObject *parent = nullptr);

    GalleryModel *model() { return &m_model; }
    bool manageMode() const { return m_manageMode; }
    // Leaving manage mode empties the selection.
    void setManageMode(bool on);
    bool isBatchDeleting() const { return m_isBatchDeleting; }

    Q_INVOKABLE void deleteSinglePhoto(const QString &id);
    Q_INVOKABLE void deleteSelectedPhotos();
    Q_INVOKABLE void loadPickedPhotos(const QList<QUrl> &files);

    QCoro::Task<> deleteSinglePhotoTask(QString id);
    QCoro::Task<> deleteSelectedPhotosTask();
    QCoro::Task<> loadPickedPhotosTask(QList<QUrl> files);

    // The drafts waiting for the upload sheet; emptied when the sheet closes.
    QList<UploadDraftItem> takePendingDrafts() { return std::exchange(m_pendingDrafts, {}); }

signals:
    void manageModeChanged();
    void isBatchDeletingChanged();
    // Drafts are ready: show the upload sheet.
    void uploadDraftsReady();

private:
    void setBatchDeleting(bool deleting);

    QPointer<AppState> m_state;
    GalleryModel m_model;
    bool m_manageMode = false;
    bool m_isBatchDeleting = false;
    QList<UploadDraftItem> m_pendingDrafts;
};

} // namespace quillory
