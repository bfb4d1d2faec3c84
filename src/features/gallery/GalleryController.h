#pragma once

#include "PhotoEditController.h"
#include "features/upload/UploadController.h"
#include "library/GalleryModel.h"
#include "platform/PhotoImport.h"
#include "records/WatermarkRecords.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace quillory {

class AppState;

// The gallery screen's state and actions: the filtered grid, pull to refresh,
// the watermark switch, manage mode with single and batch deletes, turning
// picked images into upload drafts, and the controllers of the edit and
// upload sheets. Those belong to the gallery, not to their sheets: a save or
// an upload that is running when its sheet closes still reloads and tells the
// member.
class GalleryController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quillory::AppState *appState READ appState WRITE setAppState NOTIFY appStateChanged)
    Q_PROPERTY(quillory::GalleryModel *model READ model CONSTANT)
    Q_PROPERTY(bool manageMode READ manageMode WRITE setManageMode NOTIFY manageModeChanged)
    Q_PROPERTY(bool isBatchDeleting READ isBatchDeleting NOTIFY isBatchDeletingChanged)

public:
    explicit GalleryController(QObject *parent = nullptr);
    ~GalleryController() override;

    AppState *appState() const { return m_state; }
    void setAppState(AppState *state);
    GalleryModel *model() { return &m_model; }
    bool manageMode() const { return m_manageMode; }
    // Leaving manage mode empties the selection.
    void setManageMode(bool on);
    bool isBatchDeleting() const { return m_isBatchDeleting; }

    // Pull to refresh: AppState::refreshAll, whose isRefreshing the grid shows.
    Q_INVOKABLE void refresh();
    // Makes the watermark name with this id the active one.
    Q_INVOKABLE void selectWatermarkName(const QString &id);
    Q_INVOKABLE void deleteSinglePhoto(const QString &id);
    Q_INVOKABLE void deleteSelectedPhotos();
    Q_INVOKABLE void loadPickedPhotos(const QList<QUrl> &files);

    // The edit sheet's controller for the photo with this id; null when the
    // photo is gone. Lives until release().
    Q_INVOKABLE quillory::PhotoEditController *editPhoto(const QString &id);
    // The upload sheet's controller holding the drafts that are ready; the
    // gallery forgets them. Lives until release().
    Q_INVOKABLE quillory::UploadController *takeUpload();
    // A sheet closed: its controller goes now, or when its run has ended.
    Q_INVOKABLE void release(QObject *sheetController);

    QCoro::Task<> deleteSinglePhotoTask(QString id);
    QCoro::Task<> deleteSelectedPhotosTask();
    QCoro::Task<> loadPickedPhotosTask(QList<QUrl> files);

    // The drafts waiting for the upload sheet; emptied when the sheet takes them.
    QList<UploadDraftItem> takePendingDrafts() { return std::exchange(m_pendingDrafts, {}); }

signals:
    void appStateChanged();
    void manageModeChanged();
    void isBatchDeletingChanged();
    // Drafts are ready: show the upload sheet.
    void uploadDraftsReady();

private:
    void setBatchDeleting(bool deleting);
    QCoro::Task<> runRefresh();
    QCoro::Task<> runSelectWatermark(WatermarkNameItem item);

    QPointer<AppState> m_state;
    GalleryModel m_model;
    bool m_manageMode = false;
    bool m_isBatchDeleting = false;
    QList<UploadDraftItem> m_pendingDrafts;
};

} // namespace quillory
