/*
 * Builds and runs the GUI process. The constructor sets the rounding policy and names the
 * application. run() parses options, applies the base URL and scheme overrides, and sets the
 * default font and style. It then builds the client, keychain, preferences and biometric check,
 * hands them to AppState, publishes that as the QML singleton, registers the module and loads
 * Main.qml. Parts owns all of them, and the destructor removes the engine before the state.
 */
#include "QuilloryApp.h"

#include "AppStateSingleton.h"
#include "Appearance.h"
#include "BiometricPrompt.h"
#include "QmlModule.h"
#include "service/APIClient.h"
#include "service/AppConfig.h"
#include "state/AppState.h"
#include "state/KeychainStore.h"
#include "state/Preferences.h"

#include <QCommandLineParser>
#include <QFont>
#include <QQmlApplicationEngine>
#include <QQuickStyle>

namespace quillory {

using namespace Qt::StringLiterals;

// Kept out of the header, so including QuilloryApp.h pulls in none of these types.
struct QuilloryApp::Parts {
    std::unique_ptr<APIClient> client;
    std::unique_ptr<KeychainStore> keychain;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<BiometricAuthenticator> biometrics;
    std::unique_ptr<AppState> state;
    std::unique_ptr<QQmlApplicationEngine> engine;
};

QuilloryApp::QuilloryApp(int &argc, char **argv)
    : m_parts(std::make_unique<Parts>()) {
    // Sharp on HiDPI screens: keep fractional scale factors as they are.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    // Created after the rounding policy, because Qt needs that policy set before the application
    // object exists.
    m_app = std::make_unique<QGuiApplication>(argc, argv);
    QGuiApplication::setOrganizationName(u"Quillory"_s);
    QGuiApplication::setApplicationName(u"quillory"_s);
    QGuiApplication::setApplicationDisplayName(u"青檀集"_s);
    QGuiApplication::setApplicationVersion(u"1.0.0"_s);
}

// Members are destroyed in reverse order, so m_parts, with the client, keychain and the rest, goes
// before m_app, the QGuiApplication.
QuilloryApp::~QuilloryApp() {
    // The screens go before the state they read.
    m_parts->engine.reset();
    m_parts->state.reset();
}

int QuilloryApp::run() {
    QCommandLineParser parser;
    parser.setApplicationDescription(u"青檀集"_s);
    parser.addHelpOption();
    const QCommandLineOption baseURL(u"base-url"_s, u"The service's base URL."_s, u"url"_s);
    const QCommandLineOption simulate(
        u"simulate-biometrics"_s,
        u"Ask for a confirmation in the window in place of a face or fingerprint check."_s);
    const QCommandLineOption scheme(u"color-scheme"_s, u"Force \"light\" or \"dark\"."_s,
                                    u"scheme"_s);
    parser.addOptions({baseURL, simulate, scheme});
    // QCommandLineParser::process exits the process for --help or an unknown option.
    parser.process(*m_app);

    // Set before config::baseURL() is read when the client is built.
    if (parser.isSet(baseURL))
        config::setBaseURLOverride(parser.value(baseURL));
    // Must happen before QML creates the Appearance singleton, which reads the choice only when
    // constructed.
    if (parser.isSet(scheme))
        Appearance::forceScheme(parser.value(scheme));

    // Every control's font: Theme's family at its "body" size.
    QFont font(u"Noto Sans CJK SC"_s);
    font.setPixelSize(17);
    QGuiApplication::setFont(font);
    QQuickStyle::setStyle(u"Basic"_s);

    Parts &p = *m_parts;
    p.client = std::make_unique<APIClient>(config::baseURL());
    p.keychain = std::make_unique<KeychainStore>(std::make_shared<SystemCredentialBackend>());
    p.preferences = std::make_unique<Preferences>();
    if (parser.isSet(simulate)) {
        auto simulated = std::make_unique<SimulatedBiometricAuthenticator>();
        // Handed over before QML loads, because each BiometricPrompt picks up the authenticator
        // only when constructed.
        BiometricPrompt::setAuthenticator(simulated.get());
        p.biometrics = std::move(simulated);
    } else {
        p.biometrics = std::make_unique<NoBiometricAuthenticator>();
    }
    p.state = std::make_unique<AppState>(
        AppStateDeps{p.client.get(), p.keychain.get(), p.preferences.get(), p.biometrics.get()});
    // Must precede the load: AppStateSingleton::create asserts that an instance is set.
    AppStateSingleton::setInstance(p.state.get());

    registerQuilloryQmlModule();
    p.engine = std::make_unique<QQmlApplicationEngine>();
    p.engine->addImportPath(u"qrc:/"_s);
    // Queued, so the exit takes effect once the event loop runs. If nothing was created at all,
    // the empty-roots check below returns 1.
    QObject::connect(
        p.engine.get(), &QQmlApplicationEngine::objectCreationFailed, m_app.get(),
        [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    p.engine->load(QUrl(u"qrc:/Quillory/Main.qml"_s));
    if (p.engine->rootObjects().isEmpty())
        return 1;
    return m_app->exec();
}

} // namespace quillory
