#pragma once

#include "service/APIClient.h"
#include "state/AppState.h"
#include "state/KeychainStore.h"
#include "state/Preferences.h"

#include <QObject>
#include <QTemporaryDir>

#include <memory>

namespace quillory::test {

// Test code only: the fixtures write their texts as u"…"_s like the rest.
using namespace Qt::StringLiterals;

// The state behind the screens of one folder of Qt Quick tests, and the QML
// singleton through which those tests change it. Each folder's fixture
// derives from this, starts whatever its client talks to, then calls start().
class UiFixture : public QObject {
    Q_OBJECT

public:
    // The singleton `name` in the QML module `uri` (version 1.0).
    UiFixture(const char *uri, const char *name);
    ~UiFixture() override;

    AppState &appState() { return *state; }
    // The biometric check the app's prompt answers, if the fixture has one.
    virtual SimulatedBiometricAuthenticator *simulatedBiometrics() { return nullptr; }
    void registerSingleton();

    // A photo as a QML test writes it: {id, title, album, purchaseDate, note}.
    static PhotoItem photoFrom(const QVariant &fields);

protected:
    // A state on a client of `baseUrl`, with the given biometric check (one
    // that never succeeds when none is given).
    void start(const QString &baseUrl, BiometricAuthenticator *biometricCheck = nullptr);
    // Ends the state and its client; for a fixture whose own members (the
    // server, the biometric check) go before the base's.
    void stop();

    QTemporaryDir dir;
    std::unique_ptr<APIClient> client;
    std::shared_ptr<MemoryCredentialBackend> backend;
    std::unique_ptr<KeychainStore> keychain;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<BiometricAuthenticator> noBiometrics;
    std::unique_ptr<AppState> state;

private:
    const char *m_uri;
    const char *m_name;
};

} // namespace quillory::test
