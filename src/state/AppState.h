#pragma once

#include "KeychainStore.h"
#include "Preferences.h"
#include "library/PhotoListModel.h"
#include "platform/BiometricAuthenticator.h"
#include "records/PhotoRecords.h"
#include "records/TeamRecords.h"
#include "records/WatermarkRecords.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <chrono>
#include <exception>

namespace quillory {

class APIClient;

// What the store is built from; the entry hands in the real ones, tests fakes.
struct AppStateDeps {
    APIClient *client = nullptr;
    KeychainStore *keychain = nullptr;
    Preferences *preferences = nullptr;
    BiometricAuthenticator *biometrics = nullptr;
    std::chrono::milliseconds toastDuration{2200};
};

// The one store of everything the client knows while it runs: the session,
// the data loaded from the service and the state all screens share. Every
// field is observable on its own; setters signal only real changes.
//
// All of it lives on the GUI thread. Operations suspend only while they wait
// (for the service, the credential store, the biometric check); a reply that
// arrives after the session was cleared is dropped, never written back.
class AppState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariant member READ qmlMember NOTIFY memberChanged)
    Q_PROPERTY(QVariant tenant READ qmlTenant NOTIFY tenantChanged)
    Q_PROPERTY(quillory::PhotoListModel *photos READ photoModel NOTIFY photosChanged)
    Q_PROPERTY(QVariantList watermarkNames READ qmlWatermarkNames NOTIFY watermarkNamesChanged)
    Q_PROPERTY(QString activeWatermarkNameId READ qmlActiveWatermarkNameId NOTIFY
                   activeWatermarkNameIdChanged)
    Q_PROPERTY(QVariant watermarkSettings READ qmlWatermarkSettings NOTIFY watermarkSettingsChanged)
    Q_PROPERTY(QVariant storage READ qmlStorage NOTIFY storageChanged)
    Q_PROPERTY(QVariant team READ qmlTeam NOTIFY teamChanged)
    Q_PROPERTY(bool isRestoringSession READ isRestoringSession NOTIFY isRestoringSessionChanged)
    Q_PROPERTY(bool isLoadingPhotos READ isLoadingPhotos NOTIFY isLoadingPhotosChanged)
    // A reload of everything (refreshAll) or of a screen's part of it is
    // running: the one flag behind every pull-to-refresh indicator.
    Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY isRefreshingChanged)
    Q_PROPERTY(QString toastMessage READ qmlToastMessage NOTIFY toastMessageChanged)
    Q_PROPERTY(
        bool faceIDEnabled READ faceIDEnabled WRITE setFaceIDEnabled NOTIFY faceIDEnabledChanged)
    // Derived. The token itself is not a property: QML learns only whether
    // there is a session.
    Q_PROPERTY(bool isSignedIn READ isSignedIn NOTIFY tokenChanged)
    Q_PROPERTY(QStringList uniqueAlbums READ uniqueAlbums NOTIFY photosChanged)
    Q_PROPERTY(
        QString activeWatermarkTitle READ activeWatermarkTitle NOTIFY activeWatermarkTitleChanged)

public:
    static const QString kBiometricReason;

    explicit AppState(AppStateDeps deps, QObject *parent = nullptr);
    ~AppState() override;

    // --- Fields (C++ view) ---
    const OptString &token() const { return m_token; }
    const std::optional<Member> &member() const { return m_member; }
    const std::optional<Tenant> &tenant() const { return m_tenant; }
    const QList<PhotoItem> &photos() const { return m_photos.photos(); }
    PhotoListModel *photoModel() { return &m_photos; }
    const QList<WatermarkNameItem> &watermarkNames() const { return m_watermarkNames; }
    const OptString &activeWatermarkNameId() const { return m_activeWatermarkNameId; }
    const WatermarkSettings &watermarkSettings() const { return m_watermarkSettings; }
    const StorageInfo &storage() const { return m_storage; }
    const TeamInfo &team() const { return m_team; }
    bool isRestoringSession() const { return m_isRestoringSession; }
    bool isLoadingPhotos() const { return m_isLoadingPhotos; }
    bool isRefreshing() const { return m_refreshes > 0; }
    const OptString &toastMessage() const { return m_toastMessage; }
    bool faceIDEnabled() const { return m_biometricLoginEnabled; }

    bool isSignedIn() const { return m_token && !m_token->isEmpty(); }
    // Album names of the photos (gallery::uniqueAlbums), for the screens.
    QStringList uniqueAlbums() const;
    // The title line of every watermark.
    QString activeWatermarkTitle() const;

    // Screens write back the records their own service calls return.
    void setToken(const OptString &token);
    void setMember(const std::optional<Member> &member);
    void setTenant(const std::optional<Tenant> &tenant);
    // `keys`, when given, were built from exactly these photos (off this thread).
    void setPhotos(QList<PhotoItem> photos, std::optional<gallery::SearchIndex> keys = {});
    void removePhotos(const QSet<QString> &ids);
    void setWatermarkNames(const QList<WatermarkNameItem> &names);
    void setActiveWatermarkNameId(const OptString &id);
    void setWatermarkSettings(const WatermarkSettings &settings);
    void setStorage(const StorageInfo &storage);
    void setTeam(const TeamInfo &team);
    void setFaceIDEnabled(bool enabled); // always persisted

    // --- Operations ---
    QCoro::Task<> restoreSession();
    // Fails with the service client's error; nothing is stored then.
    QCoro::Task<> login(QString account, QString password);
    QCoro::Task<> logout();
    void clearSession();
    // Reloads everything the member sees; isRefreshing holds meanwhile.
    QCoro::Task<> refreshAll();
    QCoro::Task<> loadMe();
    QCoro::Task<> loginWithFaceID();
    QCoro::Task<> loadPhotos();
    QCoro::Task<> loadStorage();
    QCoro::Task<> loadWatermarks();
    QCoro::Task<> selectWatermarkName(WatermarkNameItem item);
    QCoro::Task<> loadTeam();

    // The one way a failure reaches the member.
    void handleError(const std::exception_ptr &error, const QString &fallback);
    Q_INVOKABLE void showToast(const QString &message);
    // How long a toast shown from now on stays (2.2 s unless changed).
    void setToastDuration(std::chrono::milliseconds duration) { m_deps.toastDuration = duration; }

    // Changes whenever a session ends: a reply that started under another
    // value belongs to a session that is gone and must not be written back.
    quint64 sessionGeneration() const { return m_generation; }
    // After every wait of a screen's job: the state still exists and still
    // holds the session the job started in. When not, the reply belongs to a
    // session that is gone and is dropped.
    static bool sameSession(const QPointer<AppState> &state, quint64 generation) {
        return state && state->sessionGeneration() == generation;
    }

    // Holds isRefreshing for as long as it lives, for a screen whose pull to
    // refresh reloads only its own part (the team screen). Marks add up.
    class RefreshMark {
    public:
        explicit RefreshMark(AppState *state);
        ~RefreshMark();
        RefreshMark(const RefreshMark &) = delete;
        RefreshMark &operator=(const RefreshMark &) = delete;

    private:
        QPointer<AppState> m_state;
    };

    // True after the last sign-in when the credential store took the session.
    bool lastSessionSaved() const { return m_lastSessionSaved; }

    static bool isSessionExpired(const std::exception_ptr &error);
    // The words a failure carries for the member (the service's message, the
    // platform's description); empty when it carries none.
    static QString errorMessage(const std::exception_ptr &error);
    static QString normalizedAccount(const QString &account);

    APIClient &client() const { return *m_deps.client; }
    KeychainStore &keychain() const { return *m_deps.keychain; }

signals:
    void tokenChanged();
    void memberChanged();
    void tenantChanged();
    void photosChanged();
    void watermarkNamesChanged();
    void activeWatermarkNameIdChanged();
    void watermarkSettingsChanged();
    void storageChanged();
    void teamChanged();
    void isRestoringSessionChanged();
    void isLoadingPhotosChanged();
    void isRefreshingChanged();
    void toastMessageChanged();
    void faceIDEnabledChanged();
    void activeWatermarkTitleChanged();

private:
    QVariant qmlMember() const;
    QVariant qmlTenant() const;
    QVariantList qmlWatermarkNames() const;
    QString qmlActiveWatermarkNameId() const { return m_activeWatermarkNameId.value_or(QString()); }
    QVariant qmlWatermarkSettings() const { return QVariant::fromValue(m_watermarkSettings); }
    QVariant qmlStorage() const { return QVariant::fromValue(m_storage); }
    QVariant qmlTeam() const { return QVariant::fromValue(m_team); }
    QString qmlToastMessage() const { return m_toastMessage.value_or(QString()); }

    void setIsRestoringSession(bool restoring);
    void setIsLoadingPhotos(bool loading);
    void setToastMessage(const OptString &message);
    void noteTitleInputs(const QString &before);
    // Forgets the session's data; the stored token is the caller's to delete.
    void resetSession();

    AppStateDeps m_deps;
    // Bumped by clearSession: a reply that belongs to an older generation is
    // dropped instead of writing data of an ended session back.
    quint64 m_generation = 0;
    bool m_lastSessionSaved = false;

    OptString m_token;
    std::optional<Member> m_member;
    std::optional<Tenant> m_tenant;
    PhotoListModel m_photos;
    QList<WatermarkNameItem> m_watermarkNames;
    OptString m_activeWatermarkNameId;
    WatermarkSettings m_watermarkSettings;
    StorageInfo m_storage = StorageInfo::empty();
    TeamInfo m_team = TeamInfo::empty();
    bool m_isRestoringSession = true;
    bool m_isLoadingPhotos = false;
    int m_refreshes = 0;
    OptString m_toastMessage;
    bool m_biometricLoginEnabled = true;
};

} // namespace quillory
