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
    // The day as "yyyy-MM-dd": a plain day crosses into QML as text, never as
    // a date-time that the local time zone could move to the day before.
    Q_PROPERTY(QString dateText READ dateText NOTIFY purchaseDateChanged)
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
    QString dateText() const;
    // The member chose this day in the date field.
    Q_INVOKABLE void pickDate(int year, int month, int day);
    QString note() const { return m_note; }
    void setNote(const QString &note);
    bool isSaving() const { return m_isSaving; }
    // The date a save sends: the day shown once the member picked one or
    // the stored value was readable, else the stored value unchanged.
    QString dateToSend() const;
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
    // Whether the stored date could be read, and whether the member picked a
    // day: an unreadable date nobody touched goes back exactly as it came.
    bool m_dateReadable = false;
    bool m_dateTouched = false;
    QString m_note;
    bool m_isSaving = false;
};

} // namespace quillory
