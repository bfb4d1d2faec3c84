/*
 * Test scaffolding that builds a real AppState over a memory credential backend, an ini file in a
 * temporary directory, and a biometric fake whose availability and answer tests set directly. The
 * members are declared in dependency order, which fixes both their construction order and their
 * reverse destruction order.
 */
#pragma once

#include "../service/ClientTestSupport.h"
#include "state/AppState.h"

#include <QTemporaryDir>

// A biometric check whose answers a test decides.
class FakeBiometrics final : public quillory::BiometricAuthenticator {
public:
    bool available = true;
    quillory::BiometricResult result{quillory::BiometricResult::Outcome::Success, {}};
    // Every prompt text passed to evaluate, in call order.
    QStringList reasons;

    bool canEvaluate() const override { return available; }
    QCoro::Task<quillory::BiometricResult> evaluate(QString reason) override {
        reasons.append(reason);
        co_return result;
    }
};

// An AppState wired to fakes: a memory credential store, preferences in a
// temporary file, a scripted biometric check and a client for `baseURL`.
struct StateFixture {
    // dir must exist before preferences takes its path from it, and backend before keychain
    // receives it. The declaration order below guarantees both.
    explicit StateFixture(const QString &baseURL,
                          std::chrono::milliseconds toast = std::chrono::milliseconds(2200))
        : client(baseURL, quickTimeouts())
        , backend(std::make_shared<quillory::MemoryCredentialBackend>())
        , keychain(backend)
        , preferences(dir.filePath(QStringLiteral("prefs.ini"))) {
        state = std::make_unique<quillory::AppState>(
            quillory::AppStateDeps{&client, &keychain, &preferences, &biometrics, toast});
    }

    QString stored(quillory::KeychainStore::Key key) const {
        return backend->items.value(quillory::KeychainStore::accountName(key),
                                    QStringLiteral("<none>"));
    }
    // Writes straight to the backend, as if a value had been saved earlier.
    void store(quillory::KeychainStore::Key key, const QString &value) {
        backend->items.insert(quillory::KeychainStore::accountName(key), value);
    }

    QTemporaryDir dir;
    quillory::APIClient client;
    std::shared_ptr<quillory::MemoryCredentialBackend> backend;
    quillory::KeychainStore keychain;
    quillory::Preferences preferences;
    FakeBiometrics biometrics;
    // Declared last so it is destroyed first, while the client, store, preferences and fake it
    // points to still exist.
    std::unique_ptr<quillory::AppState> state;
};
