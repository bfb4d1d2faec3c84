// Runs the Qt Quick tests of the team screen and its badges over an AppState
// whose team the tests set through the TeamFixture singleton. The client
// points at a closed port: an action starts, fails at once and ends.
#include "AppStateSingleton.h"
#include "QmlModule.h"
#include "records/TeamRecords.h"
#include "service/APIClient.h"
#include "state/AppState.h"

#include <QFont>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QtQml/qqml.h>
#include <QtQuickTest>

using namespace quillory;
using namespace Qt::StringLiterals;

class TeamFixture : public QObject {
    Q_OBJECT

public:
    TeamFixture()
        : client(u"http://127.0.0.1:9"_s)
        , backend(std::make_shared<MemoryCredentialBackend>())
        , keychain(backend)
        , preferences(dir.filePath(u"prefs.ini"_s))
        , state(AppStateDeps{&client, &keychain, &preferences, &biometrics}) {
        state.setToastDuration(std::chrono::minutes(1));
    }

    // Signed in (with a token the closed port never sees) and no team.
    Q_INVOKABLE void reset() {
        state.clearSession();
        state.setToken(u"token"_s);
    }
    Q_INVOKABLE void signOut() { state.clearSession(); }
    // The team as the service would send it.
    Q_INVOKABLE void setTeam(const QVariantMap &team) {
        const QJsonValue json = QJsonValue::fromVariant(team);
        state.setTeam(readRecord<TeamInfo>(json).value_or(TeamInfo::empty()));
    }
    Q_INVOKABLE QString toast() const { return state.toastMessage().value_or(QString()); }

    QTemporaryDir dir;
    APIClient client;
    std::shared_ptr<MemoryCredentialBackend> backend;
    KeychainStore keychain;
    Preferences preferences;
    NoBiometricAuthenticator biometrics;
    AppState state;
};

class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() {
        QQuickStyle::setStyle(u"Basic"_s);
        QGuiApplication::setFont(QFont(u"Noto Sans CJK SC"_s));
        m_fixture = std::make_unique<TeamFixture>();
        AppStateSingleton::setInstance(&m_fixture->state);
        registerQuilloryQmlModule();
        qmlRegisterSingletonInstance("QuilloryTest", 1, 0, "TeamFixture", m_fixture.get());
    }
    void qmlEngineAvailable(QQmlEngine *engine) { engine->addImportPath(u"qrc:/"_s); }
    void cleanupTestCase() { AppStateSingleton::setInstance(nullptr); }

private:
    std::unique_ptr<TeamFixture> m_fixture;
};

QUICK_TEST_MAIN_WITH_SETUP(team_ui, Setup)

#include "tst_team_ui.moc"
