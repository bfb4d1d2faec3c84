/*
 * Stores the client's credential items through a pluggable backend: KeychainStore turns each Key
 * into a fixed account name and hands the request to its CredentialBackend, either the platform
 * store via QtKeychain jobs or an in-memory hash. Each system read, write or remove builds a job,
 * starts it and waits for it within a time bound, so no caller waits forever on the store.
 */
#include "KeychainStore.h"

#include <QCoroSignal>
#include <QStringDecoder>
#include <qt6keychain/keychain.h>

namespace quillory {

using namespace Qt::StringLiterals;

namespace {

// Auto-delete is off so the job object still exists after it finishes, letting the caller read its
// result and error before deleting it.
template <class JobType> JobType *newJob(const QString &account) {
    auto *job = new JobType(QString::fromLatin1(KeychainStore::kService));
    job->setAutoDelete(false);
    job->setInsecureFallback(false); // never write secrets to a plain file
    job->setKey(account);
    return job;
}

// Waits for a job within the bound. A job that is still running afterwards is
// left to delete itself whenever it ends; true when it finished without error.
QCoro::Task<bool> finish(QKeychain::Job *job, std::chrono::milliseconds timeout) {
    job->start();
    // The timed wait yields no value when the bound passes before the job reports finished.
    const auto finished = co_await qCoro(job, &QKeychain::Job::finished, timeout);
    if (!finished) {
        // The job may still be running, so it cannot be deleted here; switching auto-delete on
        // lets it free itself once it ends.
        job->setAutoDelete(true);
        co_return false;
    }
    co_return job->error() == QKeychain::NoError;
}

} // namespace

SystemCredentialBackend::SystemCredentialBackend(std::chrono::milliseconds timeout)
    : m_timeout(timeout) {}

QCoro::Task<std::optional<QString>> SystemCredentialBackend::read(QString account) {
    auto *job = newJob<QKeychain::ReadPasswordJob>(account);
    const bool ok = co_await finish(job, m_timeout);
    if (!ok)
        co_return std::nullopt;
    // The data must be copied out before deleteLater, since the job is gone once the event loop
    // runs.
    const QByteArray bytes = job->binaryData();
    job->deleteLater();
    // Items are UTF-8 text; anything else reads as absent.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    // A stateless decoder reports invalid UTF-8 through hasError, so the item reads as absent
    // rather than as mangled text.
    if (decoder.hasError())
        co_return std::nullopt;
    co_return text;
}

QCoro::Task<bool> SystemCredentialBackend::write(QString account, QString value) {
    auto *job = newJob<QKeychain::WritePasswordJob>(account);
    job->setBinaryData(value.toUtf8());
    const bool ok = co_await finish(job, m_timeout);
    if (ok)
        job->deleteLater();
    co_return ok;
}

QCoro::Task<bool> SystemCredentialBackend::remove(QString account) {
    auto *job = newJob<QKeychain::DeletePasswordJob>(account);
    const bool ok = co_await finish(job, m_timeout);
    if (ok)
        job->deleteLater();
    co_return ok;
}

QCoro::Task<std::optional<QString>> MemoryCredentialBackend::read(QString account) {
    const auto it = items.constFind(account);
    // An account with no entry reads as absent, as the backend contract asks.
    co_return it == items.constEnd() ? std::nullopt : std::optional(*it);
}

QCoro::Task<bool> MemoryCredentialBackend::write(QString account, QString value) {
    // Nothing is stored when writes are set to fail, so a later read still sees the old value.
    if (failWrites)
        co_return false;
    items.insert(account, value);
    co_return true;
}

QCoro::Task<bool> MemoryCredentialBackend::remove(QString account) {
    // Removing an account that was never written still reports success.
    items.remove(account);
    co_return true;
}

// These names are the keys the items are stored under, so changing one makes items saved under the
// old name unreachable.
QString KeychainStore::accountName(Key key) {
    switch (key) {
    case Key::AuthToken:
        return u"auth_token"_s;
    case Key::SavedAccount:
        return u"saved_app_account"_s;
    case Key::SavedPassword:
        return u"saved_app_password"_s;
    }
    // Reached only for a value outside the enum; the account name is then empty.
    return {};
}

KeychainStore::KeychainStore(std::shared_ptr<CredentialBackend> backend)
    : m_backend(std::move(backend)) {}

QCoro::Task<std::optional<QString>> KeychainStore::read(Key key) {
    // The backend's task is returned without awaiting; the account name is passed by value, so the
    // coroutine owns its copy.
    return m_backend->read(accountName(key));
}

QCoro::Task<bool> KeychainStore::save(QString value, Key key) {
    return m_backend->write(accountName(key), std::move(value));
}

QCoro::Task<bool> KeychainStore::remove(Key key) {
    return m_backend->remove(accountName(key));
}

} // namespace quillory
