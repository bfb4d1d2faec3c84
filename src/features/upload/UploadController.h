#pragma once

#include "UploadDraftModel.h"

#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <QPointer>
#include <QStringList>

namespace quillory {

class AppState;

// The upload sheet's state and actions: the drafts, the details shared by the
// batch (category, date, note) and the sequential upload run.
class UploadController : public QObject {
    Q_OBJECT
    Q_PROPERTY(quillory::UploadDraftModel *drafts READ drafts CONSTANT)
    Q_PROPERTY(QString album READ album WRITE setAlbum NOTIFY albumChanged)
    Q_PROPERTY(QStringList albumOptions READ albumOptions NOTIFY albumOptionsChanged)
    // The day as "yyyy-MM-dd": a plain day crosses into QML as text, never as
    // a date-time that the local time zone could move to the day before.
    Q_PROPERTY(QString dateText READ dateText NOTIFY purchaseDateChanged)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY noteChanged)
    Q_PROPERTY(bool isUploading READ isUploading NOTIFY isUploadingChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY progressTextChanged)
    Q_PROPERTY(bool canUpload READ canUpload NOTIFY canUploadChanged)

public:
    explicit UploadController(AppState *state, QObject *parent = nullptr);

    UploadDraftModel *drafts() { return &m_drafts; }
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
    bool isUploading() const { return m_isUploading; }
    QString progressText() const { return m_progressText; }
    bool canUpload() const { return !m_isUploading && m_drafts.count() > 0; }

    void setInitialDrafts(QList<UploadDraftItem> drafts);

    // When the sheet comes on screen: the categories in use.
    Q_INVOKABLE void refreshAlbumOptions();
    Q_INVOKABLE void createCategory(const QString &name);
    Q_INVOKABLE void removeDraft(const QString &id);
    Q_INVOKABLE void appendMore(const QList<QUrl> &files);
    Q_INVOKABLE void uploadAll();

    QCoro::Task<> appendMoreTask(QList<QUrl> files);
    QCoro::Task<> uploadAllTask();

signals:
    void albumChanged();
    void albumOptionsChanged();
    void purchaseDateChanged();
    void noteChanged();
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
    QString m_album;
    QStringList m_albumOptions;
    QDate m_purchaseDate;
    QString m_note;
    bool m_isUploading = false;
    QString m_progressText;
};

} // namespace quillory
