/*
 * Tests KeychainStore: the account names its keys map to, replacement and removal on the in-memory
 * backend, and the system backend. When QUILLORY_SECRET_SERVICE is not set, the session bus
 * address points at a missing socket, so each call must fail within a bounded time. The local
 * await unwraps each task's result and stops the whole run if a task threw.
 */
#include "service/Outcome.h"
#include "state/KeychainStore.h"

#include <QElapsedTimer>
#include <QTest>

using namespace quillory;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Key = KeychainStore::Key;

namespace {
// Runs the task to completion through waitForOutcome. An exception aborts the process via qFatal
// instead of failing one case; otherwise it returns the value.
template <class T> T await(QCoro::Task<T> task) {
    auto out = waitForOutcome(std::move(task));
    if (!out.ok())
        qFatal("credential task threw");
    return *out.value;
}
} // namespace

// Runs against the platform store when QUILLORY_SECRET_SERVICE=1 (CI starts an
// unlocked gnome-keyring for that run); otherwise against a session bus that
// does not exist, where every wait must end by itself.
class TestKeychain : public QObject {
    Q_OBJECT

private slots:
    void accountNames() {
        QCOMPARE(KeychainStore::accountName(Key::AuthToken), u"auth_token"_s);
        QCOMPARE(KeychainStore::accountName(Key::SavedAccount), u"saved_app_account"_s);
        QCOMPARE(KeychainStore::accountName(Key::SavedPassword), u"saved_app_password"_s);
        QCOMPARE(QLatin1StringView(KeychainStore::kService), "com.korvane.quillory"_L1);
    }

    // A second save under the same key replaces the first value, and after remove, read returns an
    // empty optional.
    void memoryStoreReplacesWholeItems() {
        auto backend = std::make_shared<MemoryCredentialBackend>();
        KeychainStore store(backend);
        QVERIFY(await(store.save(u"a"_s, Key::AuthToken)));
        QVERIFY(await(store.save(u"b"_s, Key::AuthToken)));
        QCOMPARE(await(store.read(Key::AuthToken)), std::optional(u"b"_s));
        QVERIFY(await(store.remove(Key::AuthToken)));
        QVERIFY(!await(store.read(Key::AuthToken)));
    }

    // The secret mixes Latin, CJK and emoji characters to check that non-ASCII text round-trips.
    // The final read of SavedAccount checks that removing one key leaves no item under another.
    void systemStore() {
        const bool realStore = qEnvironmentVariable("QUILLORY_SECRET_SERVICE") == "1"_L1;
        if (!realStore)
            qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quillory-test-bus");
        KeychainStore store(std::make_shared<SystemCredentialBackend>(1500ms));
        const QString secret = u"tök€n 令牌 🔑"_s;

        QElapsedTimer clock;
        clock.start();
        const bool saved = await(store.save(secret, Key::SavedPassword));
        const auto read = await(store.read(Key::SavedPassword));
        if (!realStore) {
            QVERIFY(!saved);
            QVERIFY(!read);
            // Two calls are made, each bounded by the backend's 1500 ms timeout, well within the
            // 10 s limit.
            QVERIFY(clock.elapsed() < 10'000); // bounded, never hanging
            return;
        }
        QVERIFY(saved);
        QCOMPARE(read, std::optional(secret));
        QVERIFY(await(store.save(u"second"_s, Key::SavedPassword)));
        QCOMPARE(await(store.read(Key::SavedPassword)), std::optional(u"second"_s));
        QVERIFY(await(store.remove(Key::SavedPassword)));
        QVERIFY(!await(store.read(Key::SavedPassword)));
        QVERIFY(!await(store.read(Key::SavedAccount)));
    }
};

QTEST_GUILESS_MAIN(TestKeychain)
#include "tst_keychain.moc"
