// The one runner of the Qt Quick tests. CTest runs it once a folder
// (-input <folder>); the folder's name picks the fixture whose state stands
// behind the screens and whose singleton the folder's tests use.
#include "AppStateSingleton.h"
#include "BiometricPrompt.h"
#include "QmlModule.h"
#include "UiFixture.h"
#include "app/ScreenFixture.h"
#include "gallery/GalleryFixture.h"
#include "preview/PreviewFixture.h"
#include "team/TeamFixture.h"
#include "watermark/WatermarkFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQuickTest>

#include <cstdio>

using namespace quillory;
using namespace quillory::test;
using namespace Qt::StringLiterals;

namespace {

// The name of the folder given with -input.
QString inputFolderName() {
    // Returns only the last path component, so "-input /src/tests/ui/team" gives "team". With no
    // -input, or with -input as the last argument, it returns an empty string.
    const QStringList args = QCoreApplication::arguments();
    const qsizetype at = args.indexOf(u"-input"_s);
    if (at < 0 || at + 1 >= args.size())
        return {};
    return QDir(args.at(at + 1)).dirName();
}

// Matches the folder name exactly. An empty or unknown name gives nullptr, which
// applicationAvailable reports before exiting with status 2.
std::unique_ptr<UiFixture> fixtureFor(const QString &folder) {
    if (folder == u"app"_s)
        return std::make_unique<ScreenFixture>();
    if (folder == u"gallery"_s)
        return std::make_unique<GalleryFixture>();
    if (folder == u"preview"_s)
        return std::make_unique<PreviewFixture>();
    if (folder == u"team"_s)
        return std::make_unique<TeamFixture>();
    if (folder == u"watermark"_s)
        return std::make_unique<WatermarkFixture>();
    return nullptr;
}

} // namespace

class Setup : public QObject {
    Q_OBJECT

public slots:
    // Runs once the application object exists and before any QML engine is made. The order
    // matters: the fixture is built first. Then the app state singleton, and the simulated
    // authenticator when the fixture offers one, are pointed at it. Only after that are the module
    // types and the fixture's own singleton registered.
    void applicationAvailable() {
        QQuickStyle::setStyle(u"Basic"_s);
        QGuiApplication::setFont(QFont(u"Noto Sans CJK SC"_s));
        const QString folder = inputFolderName();
        m_fixture = fixtureFor(folder);
        if (!m_fixture) {
            std::fprintf(stderr, "no fixture for the test folder \"%s\" (pass -input <folder>)\n",
                         qPrintable(folder));
            std::exit(2);
        }
        // AppStateSingleton keeps a pointer into m_fixture, which lives as long as this Setup
        // object.
        AppStateSingleton::setInstance(&m_fixture->appState());
        if (SimulatedBiometricAuthenticator *check = m_fixture->simulatedBiometrics())
            BiometricPrompt::setAuthenticator(check);
        registerQuilloryQmlModule();
        m_fixture->registerSingleton();
    }
    void qmlEngineAvailable(QQmlEngine *engine) { engine->addImportPath(u"qrc:/"_s); }
    // Clears that pointer when the tests finish, while m_fixture still exists.
    void cleanupTestCase() { AppStateSingleton::setInstance(nullptr); }

private:
    std::unique_ptr<UiFixture> m_fixture;
};

QUICK_TEST_MAIN_WITH_SETUP(qml, Setup)

#include "tst_qml.moc"
