/*
 * Builds the AppState that QML tests drive. start creates the client, in-memory credential
 * backend, keychain and preferences file, falling back to a never-succeeding biometric check when
 * none is given. stop tears down the state before its client. photoFrom turns a QML object into a
 * PhotoItem, and registerSingleton exposes the fixture to QML.
 */
#include "UiFixture.h"

#include <QVariantMap>
#include <QtQml/qqml.h>

namespace quillory::test {

UiFixture::UiFixture(const char *uri, const char *name)
    : m_uri(uri)
    , m_name(name) {}

UiFixture::~UiFixture() = default;

// Dependencies are created before the AppState, which receives raw pointers taken with get().
void UiFixture::start(const QString &baseUrl, BiometricAuthenticator *biometricCheck) {
    client = std::make_unique<APIClient>(baseUrl);
    backend = std::make_shared<MemoryCredentialBackend>();
    keychain = std::make_unique<KeychainStore>(backend);
    preferences = std::make_unique<Preferences>(dir.filePath(u"prefs.ini"_s));
    if (!biometricCheck) {
        noBiometrics = std::make_unique<NoBiometricAuthenticator>();
        biometricCheck = noBiometrics.get();
    }
    state = std::make_unique<AppState>(
        AppStateDeps{client.get(), keychain.get(), preferences.get(), biometricCheck});
    // Long enough that a test reads a toast before it goes.
    state->setToastDuration(std::chrono::minutes(1));
}

// The state is reset first because it holds a pointer to the client.
void UiFixture::stop() {
    state.reset();
    client.reset();
}

// A missing key gives an empty string, because QVariant converts an invalid value to an empty
// string.
PhotoItem UiFixture::photoFrom(const QVariant &fields) {
    const QVariantMap m = fields.toMap();
    PhotoItem p;
    p.id = m.value(u"id"_s).toString();
    p.title = m.value(u"title"_s).toString();
    p.album = m.value(u"album"_s).toString();
    p.purchaseDate = m.value(u"purchaseDate"_s).toString();
    p.note = m.value(u"note"_s).toString();
    return p;
}

void UiFixture::registerSingleton() {
    qmlRegisterSingletonInstance(m_uri, 1, 0, m_name, this);
}

} // namespace quillory::test
