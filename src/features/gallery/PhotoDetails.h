#pragma once

#include <QDate>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace quillory {

// The details a member gives a photo in the edit and the upload sheets: its
// category (with "+ 新建"), its day and its note, with the rules of each
// field. The sheets show them through PhotoDetailsForm.qml; a save or an
// upload reads the values to send from here.
class PhotoDetails : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("held by the edit and upload controllers")
    Q_PROPERTY(QString album READ album WRITE setAlbum NOTIFY albumChanged)
    Q_PROPERTY(QStringList albumOptions READ albumOptions NOTIFY albumOptionsChanged)
    // The day as "yyyy-MM-dd": a plain day crosses into QML as text, never as
    // a date-time that the local time zone could move to the day before.
    Q_PROPERTY(QString dateText READ dateText NOTIFY purchaseDateChanged)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY noteChanged)

public:
    // A new batch: "未分类", today, no note.
    explicit PhotoDetails(QObject *parent = nullptr);
    // A stored photo's details. Its album is trimmed ("未分类" when blank); a
    // date that cannot be read shows today but is sent back unchanged until
    // the member picks a day.
    PhotoDetails(const QString &album, const QString &purchaseDate, const QString &note,
                 QObject *parent = nullptr);

    QString album() const { return m_album; }
    void setAlbum(const QString &album);
    QStringList albumOptions() const { return m_albumOptions; }
    QDate purchaseDate() const { return m_purchaseDate; }
    // An invalid date is ignored.
    void setPurchaseDate(QDate date);
    QString dateText() const;
    QString note() const { return m_note; }
    void setNote(const QString &note);

    // When the sheet is shown: "未分类", the albums in use, then the current
    // choice if it is still missing.
    void refreshAlbumOptions(const QStringList &uniqueAlbums);
    // "创建" in the new-category prompt: the trimmed name is offered once and
    // chosen; a blank name changes nothing.
    Q_INVOKABLE void createCategory(const QString &name);
    // The member chose this day in the date field; no such day changes nothing.
    Q_INVOKABLE void pickDate(int year, int month, int day);

    // What a save or an upload sends: "" for "未分类"; the day shown, or the
    // stored text of an unreadable date nobody touched; the trimmed note.
    QString albumToSend() const;
    QString dateToSend() const;
    QString noteToSend() const;

signals:
    void albumChanged();
    void albumOptionsChanged();
    void purchaseDateChanged();
    void noteChanged();

private:
    QString m_album;
    QStringList m_albumOptions;
    QDate m_purchaseDate;
    // The stored date text, sent back as it came while it could not be read
    // and the member has not picked a day: fixing a title must never replace
    // an empty or unreadable date by today.
    QString m_storedDate;
    bool m_dateReadable = true;
    bool m_dateTouched = false;
    QString m_note;
};

} // namespace quillory
