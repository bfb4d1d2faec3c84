// Runs the Qt Quick tests of the screens over an AppState whose fields the
// tests set through the ScreenFixture singleton; nothing talks to a service.
#include "AppStateSingleton.h"
#include "QmlModule.h"
#include "records/Flexible.h"
#include "service/APIClient.h"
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
    // Members are built in declaration order, so dir exists before preferences takes a path inside
    // it, and state is built last from pointers to the members before it.
    ScreenFixture()
        : client(u"http://127.0.0.1:9"_s)
        , backend(std::make_shared<MemoryCredentialBackend>())
        , keychain(backend)
        , preferences(dir.filePath(u"prefs.ini"_s))
        , state(AppStateDeps{&client, &keychain, &preferences, &biometrics}) {
        // Each toast stays on screen for a minute, so it is still there while a test checks for
        // it.
        state.setToastDuration(std::chrono::minutes(1));
    }

    // Back to signed out, nothing saved, no member.
    Q_INVOKABLE void reset() {
        // keychain was built on this same backend pointer, so clearing the items removes every
        // credential it holds.
        backend->items.clear();
        state.clearSession();
        state.setFaceIDEnabled(true);
    }
    Q_INVOKABLE void saveCredential(const QString &key, const QString &value) {
        backend->items.insert(key, value);
    }
    // `passwordSet`: true, false, or undefined for absent.
    Q_INVOKABLE void setMember(const QString &account, const QVariant &passwordSet,
                               bool wechatBound) {
        Member m;
        m.appAccount = account;
        // From QML, undefined arrives as an invalid QVariant and null as a null one; both leave
        // passwordSet unset, and any other value goes through toBool.
        if (passwordSet.isValid() && !passwordSet.isNull())
            m.passwordSet = passwordSet.toBool();
        m.wechatBound = wechatBound;
        state.setMember(m);
    }
    Q_INVOKABLE void setStorage(double percent, qint64 usedBytes) {
        // Starting from StorageInfo::empty() keeps every field other than percent and usedBytes at
        // its empty value.
        StorageInfo s = StorageInfo::empty();
        s.percent = percent;
        s.usedBytes = usedBytes;
        state.setStorage(s);
    }
    Q_INVOKABLE void setPendingRequests(int count) {
        // Only the pending count is set; every other team field keeps its default.
        TeamInfo t;
        t.pendingRequestCount = count;
        state.setTeam(t);
    }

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
    // Called once the QGuiApplication exists and before any QML loads, so the style, font, state
    // singleton and type registrations are all in place for the first screen.
    void applicationAvailable() {
        QQuickStyle::setStyle(u"Basic"_s);
        QFont font(u"Noto Sans CJK SC"_s);
        QGuiApplication::setFont(font);
        m_fixture = std::make_unique<ScreenFixture>();
        // The screens read this AppState, so whatever ScreenFixture sets on its state is what they
        // show.
        AppStateSingleton::setInstance(&m_fixture->state);
        registerQuilloryQmlModule();
        // A QML test imports QuilloryTest 1.0 and calls reset, setMember and the other invokables
        // on this one object.
        qmlRegisterSingletonInstance("QuilloryTest", 1, 0, "ScreenFixture", m_fixture.get());
    }
    void qmlEngineAvailable(QQmlEngine *engine) { engine->addImportPath(u"qrc:/"_s); }
    // The singleton pointer is cleared before Setup, and with it the fixture's state, is
    // destroyed.
    void cleanupTestCase() { AppStateSingleton::setInstance(nullptr); }

private:
    std::unique_ptr<ScreenFixture> m_fixture;
};

// Expands to main, which runs the QML test files and calls Setup's slots when the application and
// the engine become available and again at cleanup.
QUICK_TEST_MAIN_WITH_SETUP(qml_screens, Setup)

#include "tst_qml_screens.moc"
