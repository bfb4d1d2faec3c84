#pragma once

#include "records/PhotoRecords.h"

#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <QPointer>
#include <QStringList>

namespace quillory {

class AppState;

// The edit sheet of one photo: name, category, date and note, and saving them.
class PhotoEditController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString album READ album WRITE setAlbum NOTIFY albumChanged)
    Q_PROPERTY(QStringList albumOptions READ albumOptions NOTIFY albumOptionsChanged)
    Q_PROPERTY(
        QDate purchaseDate READ purchaseDate WRITE setPurchaseDate NOTIFY purchaseDateChanged)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY noteChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged)

public:
    PhotoEditController(AppState *state, const PhotoItem &photo, QObject *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString album() const { return m_album; }
    void setAlbum(const QString &album);
    QStringList albumOptions() const { return m_albumOptions; }
    QDate purchaseDate() const { return m_purchaseDate; }
    void setPurchaseDate(QDate date);
    QString note() const { return m_note; }
    void setNote(const QString &note);
    bool isSaving() const { return m_isSaving; }
    // Only spaces and tabs make a title blank here; line breaks do not.
    bool canSave() const;

    // When the sheet is shown: the categories in use, plus this photo's own.
    Q_INVOKABLE void refreshAlbumOptions();
    Q_INVOKABLE void createCategory(const QString &name);
    Q_INVOKABLE void save();
    QCoro::Task<> saveTask();

signals:
    void titleChanged();
    void albumChanged();
    void albumOptionsChanged();
    void purchaseDateChanged();
    void noteChanged();
    void isSavingChanged();
    void canSaveChanged();
    void closeRequested();

private:
    void setSaving(bool saving);

    QPointer<AppState> m_state;
    PhotoItem m_photo;
    QString m_title;
    QString m_album;
    QStringList m_albumOptions;
    QDate m_purchaseDate;
    QString m_note;
    bool m_isSaving = false;
};

} // namespace quillory
