#pragma once

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace quillory {

// Where credential items live. Implementations never throw and never hang:
// an item that cannot be read is absent, a write that fails reports false.
class CredentialBackend {
public:
    virtual ~CredentialBackend() = default;
    virtual QCoro::Task<std::optional<QString>> read(QString account) = 0;
    virtual QCoro::Task<bool> write(QString account, QString value) = 0;
    virtual QCoro::Task<bool> remove(QString account) = 0;
};

// The platform's secure store (Secret Service on Linux, the keychain on a
// phone) through QtKeychain, service "com.korvane.quillory". Every wait is
// bounded: a locked keyring that would show an unlock prompt, or no keyring at
// all, gives "absent" or a silent failed write instead of a frozen screen.
class SystemCredentialBackend final : public CredentialBackend {
public:
    explicit SystemCredentialBackend(std::chrono::milliseconds timeout = std::chrono::seconds(3));

    QCoro::Task<std::optional<QString>> read(QString account) override;
    QCoro::Task<bool> write(QString account, QString value) override;
    QCoro::Task<bool> remove(QString account) override;

private:
    std::chrono::milliseconds m_timeout;
};

// Keeps items in memory: tests, and machines where no store should be touched.
class MemoryCredentialBackend final : public CredentialBackend {
public:
    QCoro::Task<std::optional<QString>> read(QString account) override;
    QCoro::Task<bool> write(QString account, QString value) override;
    QCoro::Task<bool> remove(QString account) override;

    QHash<QString, QString> items;
    bool failWrites = false; // behaves like a store that refuses every write
};

// The three items the client keeps across launches.
class KeychainStore {
public:
    enum class Key { AuthToken, SavedAccount, SavedPassword };

    static constexpr const char *kService = "com.korvane.quillory";
    static QString accountName(Key key);

    explicit KeychainStore(std::shared_ptr<CredentialBackend> backend);

    QCoro::Task<std::optional<QString>> read(Key key);
    // Replaces the whole item; true when the store took it.
    QCoro::Task<bool> save(QString value, Key key);
    QCoro::Task<bool> remove(Key key);

private:
    std::shared_ptr<CredentialBackend> m_backend;
};

} // namespace quillory
