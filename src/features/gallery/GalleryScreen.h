#pragma once

#include "features/gallery/GalleryController.h"
#include "features/gallery/PhotoEditController.h"
#include "features/upload/UploadController.h"
#include "state/AppState.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>

#include <memory>

namespace quillory {

// The gallery's controllers, as QML sees them (made by GalleryScreen).
struct GalleryControllerForeign {
    Q_GADGET
    QML_FOREIGN(quillory::GalleryController)
    QML_NAMED_ELEMENT(GalleryController)
    QML_UNCREATABLE("made by GalleryScreen")
};
struct GalleryModelForeign {
    Q_GADGET
    QML_FOREIGN(quillory::GalleryModel)
    QML_NAMED_ELEMENT(GalleryModel)
    QML_UNCREATABLE("made by GalleryController")
};
struct PhotoEditControllerForeign {
    Q_GADGET
    QML_FOREIGN(quillory::PhotoEditController)
    QML_NAMED_ELEMENT(PhotoEditController)
    QML_UNCREATABLE("made by GalleryScreen.editPhoto")
};
struct UploadControllerForeign {
    Q_GADGET
    QML_FOREIGN(quillory::UploadController)
    QML_NAMED_ELEMENT(UploadController)
    QML_UNCREATABLE("made by GalleryScreen.takeUpload")
};
struct UploadDraftModelForeign {
    Q_GADGET
    QML_FOREIGN(quillory::UploadDraftModel)
    QML_NAMED_ELEMENT(UploadDraftModel)
    QML_UNCREATABLE("made by UploadController")
};

// What the gallery screen needs besides its controller: the controller made
// once the state is known, pull to refresh, the watermark switch, and the
// controllers of the sheets it opens (owned here until the sheet closes).
class GalleryScreen : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quillory::AppState *appState READ appState WRITE setAppState NOTIFY appStateChanged)
    Q_PROPERTY(quillory::GalleryController *controller READ controller NOTIFY appStateChanged)
    Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY isRefreshingChanged)

public:
    explicit GalleryScreen(QObject *parent = nullptr);
    ~GalleryScreen() override;

    AppState *appState() const { return m_state; }
    void setAppState(AppState *state);
    GalleryController *controller() const { return m_controller.get(); }
    bool isRefreshing() const { return m_isRefreshing; }

    Q_INVOKABLE void refresh();
    // Makes the watermark name with this id the active one.
    Q_INVOKABLE void selectWatermarkName(const QString &id);
    // The edit sheet's controller for the photo with this id; null when the
    // photo is gone. Lives until release().
    Q_INVOKABLE quillory::PhotoEditController *editPhoto(const QString &id);
    // The upload sheet's controller holding the drafts that are ready; the
    // gallery forgets them. Lives until release().
    Q_INVOKABLE quillory::UploadController *takeUpload();
    // A sheet closed: its controller goes.
    Q_INVOKABLE void release(QObject *sheetController);

signals:
    void appStateChanged();
    void isRefreshingChanged();
    // A refresh has finished, whatever its outcome.
    void refreshed();

private:
    QCoro::Task<> runRefresh();
    QCoro::Task<> runSelectWatermark(WatermarkNameItem item);

    QPointer<AppState> m_state;
    std::unique_ptr<GalleryController> m_controller;
    bool m_isRefreshing = false;
};

} // namespace quillory
