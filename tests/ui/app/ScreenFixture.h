// Runs the Qt Quick tests of the screens over an AppState whose fields the
// tests set through the ScreenFixture singleton. The state talks to a
// reference service in the same process, which only the sign-in tests use;
// the face check is the simulated one, answered through its prompt.
#include "AppStateSingleton.h"
#include "BiometricPrompt.h"
#include "QmlModule.h"
#include "ServiceFixture.h"
#include "records/Flexible.h"
#include "service/APIClient.h"
#include "service/Outcome.h"
#include "state/AppState.h"

#include <QFont>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QtQml/qqml.h>
#include <QtQuickTest>

using namespace quillory;
using namespace Qt::StringLiterals;

// What a QML test may change in the state behind the screens.
class ScreenFixture : public QObject {
    Q_OBJECT

public:
    ScreenFixture()
        : client(service.baseUrl())
        , backend(std::make_shared<MemoryCredentialBackend>())
        , keychain(backend)
        , preferences(dir.filePath(u"prefs.ini"_s))
        , state(AppStateDeps{&client, &keychain, &preferences, &biometrics}) {
        state.setToastDuration(std::chrono::minutes(1));
    }

    // Back to signed out, nothing saved, no member.
    Q_INVOKABLE void reset() {
        backend->items.clear();
        state.clearSession();
        state.setFaceIDEnabled(true);
    }
    // A member of the reference service who may sign in.
    Q_INVOKABLE void addAccount(const QString &account, const QString &password) {
        if (!m_accounts.contains(account))
            service.addAccount(account, password);
        m_accounts.insert(account);
    }
    Q_INVOKABLE void signIn(const QString &account, const QString &password) {
        // A refusal shows nowhere: the tests wait for the token.
        m_signIn.emplace(signInTask(account, password));
    }
    Q_INVOKABLE void signOut() { state.logout(); }
    Q_INVOKABLE void toast(const QString &message) { state.showToast(message); }
    Q_INVOKABLE void saveCredential(const QString &key, const QString &value) {
        backend->items.insert(key, value);
    }
    // `passwordSet`: true, false, or undefined for absent.
    Q_INVOKABLE void setMember(const QString &account, const QVariant &passwordSet,
                               bool wechatBound) {
        Member m;
        m.appAccount = account;
        if (passwordSet.isValid() && !passwordSet.isNull())
            m.passwordSet = passwordSet.toBool();
        m.wechatBound = wechatBound;
        state.setMember(m);
    }
    Q_INVOKABLE void setStorage(double percent, qint64 usedBytes) {
        StorageInfo s = StorageInfo::empty();
        s.percent = percent;
        s.usedBytes = usedBytes;
        state.setStorage(s);
    }
    Q_INVOKABLE void setPendingRequests(int count) {
        TeamInfo t;
        t.pendingRequestCount = count;
        state.setTeam(t);
    }

    test::ServiceFixture service;
    QTemporaryDir dir;
    APIClient client;
    std::shared_ptr<MemoryCredentialBackend> backend;
    KeychainStore keychain;
    Preferences preferences;
    SimulatedBiometricAuthenticator biometrics;
    AppState state;

private:
    QCoro::Task<> signInTask(QString account, QString password) {
        co_await attempt(state.login(account, password));
    }
    QSet<QString> m_accounts;
    std::optional<QCoro::Task<>> m_signIn;
};

class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() {
        QQuickStyle::setStyle(u"Basic"_s);
        QFont font(u"Noto Sans CJK SC"_s);
        QGuiApplication::setFont(font);
        m_fixture = std::make_unique<ScreenFixture>();
        AppStateSingleton::setInstance(&m_fixture->state);
        BiometricPrompt::setAuthenticator(&m_fixture->biometrics);
        registerQuilloryQmlModule();
        qmlRegisterSingletonInstance("QuilloryTest", 1, 0, "ScreenFixture", m_fixture.get());
    }
    void qmlEngineAvailable(QQmlEngine *engine) { engine->addImportPath(u"qrc:/"_s); }
    void cleanupTestCase() { AppStateSingleton::setInstance(nullptr); }

private:
    std::unique_ptr<ScreenFixture> m_fixture;
};

QUICK_TEST_MAIN_WITH_SETUP(qml_screens, Setup)

#include "tst_qml_screens.moc"
