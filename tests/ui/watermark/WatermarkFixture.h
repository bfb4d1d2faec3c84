// Runs the Qt Quick tests of the watermark settings screen over an AppState
// whose names the tests set through WatermarkFixture; nothing talks to a service.
#include "AppStateSingleton.h"
#include "QmlModule.h"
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

class WatermarkFixture : public QObject {
    Q_OBJECT

public:
    WatermarkFixture()
        : client(u"http://127.0.0.1:9"_s)
        , backend(std::make_shared<MemoryCredentialBackend>())
        , keychain(backend)
        , preferences(dir.filePath(u"prefs.ini"_s))
        , state(AppStateDeps{&client, &keychain, &preferences, &biometrics}) {
        state.setToastDuration(std::chrono::minutes(1));
    }

    Q_INVOKABLE void reset() {
        state.clearSession();
        state.setWatermarkSettings(WatermarkSettings::defaults());
    }
    // `count` names "名1", "名2", ...; the first is the default and the active one.
    Q_INVOKABLE void setNames(int count) {
        QList<WatermarkNameItem> names;
        for (int i = 1; i <= count; ++i)
            names.append({QString::number(i), u"名%1"_s.arg(i), i == 1});
        state.setWatermarkNames(names);
        state.setActiveWatermarkNameId(count > 0 ? OptString(u"1"_s) : std::nullopt);
    }
    Q_INVOKABLE void setActive(const QString &id) { state.setActiveWatermarkNameId(id); }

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
        m_fixture = std::make_unique<WatermarkFixture>();
        AppStateSingleton::setInstance(&m_fixture->state);
        registerQuilloryQmlModule();
        qmlRegisterSingletonInstance("QuilloryTest", 1, 0, "WatermarkFixture", m_fixture.get());
    }
    void qmlEngineAvailable(QQmlEngine *engine) { engine->addImportPath(u"qrc:/"_s); }
    void cleanupTestCase() { AppStateSingleton::setInstance(nullptr); }

private:
    std::unique_ptr<WatermarkFixture> m_fixture;
};

QUICK_TEST_MAIN_WITH_SETUP(watermark_settings_ui, Setup)

#include "tst_watermark_settings_ui.moc"
