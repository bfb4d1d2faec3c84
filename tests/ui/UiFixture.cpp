#include "UiFixture.h"

#include <QtQml/qqml.h>

namespace quillory::test {

UiFixture::UiFixture(const char *uri, const char *name)
    : m_uri(uri)
    , m_name(name) {}

UiFixture::~UiFixture() = default;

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

void UiFixture::stop() {
    state.reset();
    client.reset();
}

void UiFixture::registerSingleton() {
    qmlRegisterSingletonInstance(m_uri, 1, 0, m_name, this);
}

} // namespace quillory::test
