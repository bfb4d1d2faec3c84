#pragma once

#include "PhotoDetails.h"
#include "records/PhotoRecords.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace quillory {

class AppState;

// The edit sheet of one photo: its name, the shared details (category, date,
// note), and saving them. Made by GalleryController::editPhoto, which keeps
// it until a running save has ended.
class PhotoEditController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by GalleryController.editPhoto")
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(quillory::PhotoDetails *details READ details CONSTANT)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged)

public:
    PhotoEditController(AppState *state, const PhotoItem &photo, QObject *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    PhotoDetails *details() { return &m_details; }
    bool isSaving() const { return m_isSaving; }
    // Only spaces and tabs make a title blank here; line breaks do not.
    bool canSave() const;

    // When the sheet is shown: the categories in use, plus this photo's own.
    Q_INVOKABLE void refreshAlbumOptions();
    Q_INVOKABLE void save();
    QCoro::Task<> saveTask();
    // The sheet closed: this goes now, or once a running save has reloaded
    // the photos and told the member.
    Q_INVOKABLE void release();

signals:
    void titleChanged();
    void isSavingChanged();
    void canSaveChanged();
    void closeRequested();

private:
    void setSaving(bool saving);

    QPointer<AppState> m_state;
    PhotoItem m_photo;
    QString m_title;
    PhotoDetails m_details;
    bool m_isSaving = false;
};

} // namespace quillory
