#pragma once

#include "library/PhotoListModel.h"
#include "records/PhotoRecords.h"
#include "watermark/WatermarkOverlay.h"

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <functional>

#include <optional>

namespace quillory {

class AppState;
class PhotoEditController;

// The photo preview and export screen: a fixed list of pages under the live
// watermark, the current photo's details, saving and sharing its watermarked
// copy (one export at a time), the screen's own watermark style with its
// adjust sheet, and editing and deleting the photo.
class PhotoPreviewController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quillory::AppState *appState READ appState WRITE setAppState NOTIFY appStateChanged)
    Q_PROPERTY(quillory::PhotoListModel *pages READ pages CONSTANT)
    Q_PROPERTY(QString currentId READ currentId WRITE setCurrentId NOTIFY currentChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentChanged)
    Q_PROPERTY(QString title READ title NOTIFY currentChanged)
    Q_PROPERTY(bool hasCurrent READ hasCurrent NOTIFY currentChanged)
    Q_PROPERTY(QString currentTitle READ currentTitle NOTIFY currentChanged)
    Q_PROPERTY(QString currentDetailLine READ currentDetailLine NOTIFY currentChanged)
    Q_PROPERTY(QString currentNote READ currentNote NOTIFY currentChanged)
    Q_PROPERTY(quillory::WatermarkStyle localSettings READ localSettings WRITE setLocalSettings
                   NOTIFY localSettingsChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY subtitleChanged)
    Q_PROPERTY(bool isExporting READ isExporting NOTIFY isExportingChanged)
    // The share sheet is open while this is not empty; a fresh id per share.
    Q_PROPERTY(QString shareId READ shareId NOTIFY shareChanged)
    // The composed JPEG of the open share, as a local file.
    Q_PROPERTY(QUrl shareFileUrl READ shareFileUrl NOTIFY shareChanged)

public:
    explicit PhotoPreviewController(QObject *parent = nullptr);
    ~PhotoPreviewController() override;

    AppState *appState() const { return m_state; }
    void setAppState(AppState *state);

    // The pages and the photo to show first; an unknown id shows the first.
    void open(QList<PhotoItem> photos, const QString &initialPhotoId);
    // The same from QML with the list a screen shows: the gallery's filtered
    // list (GalleryModel) or the store's photos (PhotoListModel).
    Q_INVOKABLE void openFrom(QObject *photoList, const QString &initialPhotoId);
    // The screen shows (again): its style becomes the account's style.
    Q_INVOKABLE void appeared();

    PhotoListModel *pages() { return &m_pages; }
    QString currentId() const { return m_currentId; }
    void setCurrentId(const QString &id);
    // The page the member swiped to.
    Q_INVOKABLE void setCurrentIndex(int index);
    int currentIndex() const;
    std::optional<PhotoItem> currentPhoto() const;
    bool hasCurrent() const { return currentPhoto().has_value(); }
    // "3 / 12"; "1 / 1" for no photos.
    QString title() const;
    QString currentTitle() const;
    // The category, and " · " with the date when it has one.
    QString currentDetailLine() const;
    QString currentNote() const;

    WatermarkStyle localSettings() const { return WatermarkStyle(m_localSettings); }
    void setLocalSettings(const WatermarkStyle &style);
    const WatermarkSettings &localWatermarkSettings() const { return m_localSettings; }
    Q_INVOKABLE void setDensity(double value);
    Q_INVOKABLE void setOpacity(double value);
    Q_INVOKABLE void setTitleSize(double value);
    Q_INVOKABLE void setAngle(double value);
    // "重置": the default style on this screen, nothing saved.
    Q_INVOKABLE void resetSettings();
    QString subtitle() const;

    bool isExporting() const { return m_isExporting; }
    QString shareId() const { return m_shareId; }
    QUrl shareFileUrl() const;
    const QImage &shareImage() const { return m_shareImage; }

    // --- Actions ---
    Q_INVOKABLE void selectWatermarkName(const QString &id);
    Q_INVOKABLE void saveWatermarkedPhoto();
    Q_INVOKABLE void prepareShare();
    Q_INVOKABLE void persistSettings();
    Q_INVOKABLE void deleteCurrent();
    // The edit sheet's controller for the current photo; null without one.
    // Lives until releaseEditor().
    Q_INVOKABLE quillory::PhotoEditController *editCurrent();
    Q_INVOKABLE void releaseEditor(QObject *editor);

    // The share sheet's three ways; each closes the sheet.
    Q_INVOKABLE void copyShareImage();
    // "存储为…": the sheet closes while the save dialog is open; the image
    // stays until the dialog answers.
    Q_INVOKABLE void beginSaveShareImageAs();
    Q_INVOKABLE void saveShareImageAs(const QUrl &file);
    Q_INVOKABLE void cancelSaveShareImageAs();
    Q_INVOKABLE void openShareImageExternally();
    Q_INVOKABLE void dismissShare();

    // The work behind the actions, for tests.
    QCoro::Task<> saveWatermarkedPhotoTask();
    QCoro::Task<> prepareShareTask();
    QCoro::Task<> persistSettingsTask();
    QCoro::Task<> deleteCurrentTask();
    // Where "用其他应用打开" hands the file; the desktop's opener by default.
    void setExternalOpener(std::function<bool(const QUrl &)> opener) {
        m_opener = std::move(opener);
    }

signals:
    void appStateChanged();
    void currentChanged();
    void localSettingsChanged();
    void subtitleChanged();
    void isExportingChanged();
    void shareChanged();
    // The photo was deleted: the screen closes.
    void dismissRequested();

private:
    void setExporting(bool exporting);
    void setLocal(WatermarkSettings settings);
    void clearShare();

    QPointer<AppState> m_state;
    PhotoListModel m_pages;
    QString m_currentId;
    WatermarkSettings m_localSettings;
    bool m_isExporting = false;
    QString m_shareId;
    QString m_shareFile;
    QImage m_shareImage;
    QByteArray m_shareJpeg;
    bool m_savingAs = false;
    QTimer m_minuteTimer;
    std::function<bool(const QUrl &)> m_opener;
};

} // namespace quillory
