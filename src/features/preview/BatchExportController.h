#pragma once

#include "records/PhotoRecords.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace quillory {

class AppState;

// Saves the watermarked copies of several photos one after another through
// the preview's export path, with the account's style: the gallery's
// "保存水印图 (N)" in manage mode. The selection is the caller's and stays.
class BatchExportController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quillory::AppState *appState READ appState WRITE setAppState NOTIFY appStateChanged)
    Q_PROPERTY(bool isExporting READ isExporting NOTIFY progressChanged)
    // 1-based position of the photo being saved, and how many there are.
    Q_PROPERTY(int current READ current NOTIFY progressChanged)
    Q_PROPERTY(int total READ total NOTIFY progressChanged)
    // "正在保存 i/n…" while a run goes on, else empty.
    Q_PROPERTY(QString progressText READ progressText NOTIFY progressChanged)

public:
    explicit BatchExportController(QObject *parent = nullptr);

    AppState *appState() const { return m_state; }
    void setAppState(AppState *state);
    bool isExporting() const { return m_total > 0; }
    int current() const { return m_current; }
    int total() const { return m_total; }
    QString progressText() const;

    // The selected photos of a GalleryModel, in the order the grid shows
    // them; selected photos hidden by a filter come after, in library order.
    Q_INVOKABLE void exportSelected(QObject *galleryModel);
    void exportPhotos(QList<PhotoItem> photos);
    QCoro::Task<> exportPhotosTask(QList<PhotoItem> photos);

signals:
    void appStateChanged();
    void progressChanged();

private:
    void setProgress(int current, int total);

    QPointer<AppState> m_state;
    int m_current = 0;
    int m_total = 0;
};

} // namespace quillory
