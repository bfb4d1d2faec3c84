// The application state against a real reference service.
#include "ServiceFixture.h"
#include "state/AppState.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quillory;
using namespace quillory::test;
using namespace Qt::StringLiterals;
using Key = KeychainStore::Key;

namespace {

// Biometric check for these tests that always reports it can evaluate and returns Success for any
// prompt text, so loginWithFaceID goes ahead without user input.
class AlwaysRecognised final : public BiometricAuthenticator {
public:
    bool canEvaluate() const override { return true; }
    QCoro::Task<BiometricResult> evaluate(QString) override {
        co_return BiometricResult{BiometricResult::Outcome::Success, {}};
    }
};

// An AppState with its own client, memory credential store and preferences,
// pointed at the fixture's service.
struct Device {
    // Members initialise in declaration order. dir exists before preferences asks it for
    // prefs.ini, and backend exists before keychain shares it. state is declared last, so it is
    // built after every dependency it points at and destroyed before them.
    explicit Device(ServiceFixture &service)
        : client(service.baseUrl())
        , backend(std::make_shared<MemoryCredentialBackend>())
        , keychain(backend)
        , preferences(dir.filePath(u"prefs.ini"_s))
        , state(AppStateDeps{&client, &keychain, &preferences, &biometrics}) {}
    QString stored(Key key) const {
        return backend->items.value(KeychainStore::accountName(key), u"<none>"_s);
    }

    // Holds prefs.ini, so each Device gets separate preferences; QTemporaryDir deletes the
    // directory when the Device goes.
    QTemporaryDir dir;
    APIClient client;
    std::shared_ptr<MemoryCredentialBackend> backend;
    KeychainStore keychain;
    Preferences preferences;
    AlwaysRecognised biometrics;
    AppState state;
};

} // namespace

class TestAppStateEndToEnd : public QObject {
    Q_OBJECT

private slots:
    // The account is typed in lower case with surrounding whitespace, yet the sign-in succeeds and
    // the saved account is "ALICE", the form the service registered. 52428800 is 50 × 1024 × 1024
    // bytes.
    void signInLoadsEverything() {
        ServiceFixture service;
        service.addAccount(u"ALICE"_s, u"pw secret"_s, u"爱丽丝"_s, u"爱丽丝的空间"_s);
        Device m(service);
        await(m.state.login(u" alice\n"_s, u"pw secret"_s));
        QVERIFY(m.state.isSignedIn());
        QCOMPARE(m.stored(Key::SavedAccount), u"ALICE"_s);
        QCOMPARE(m.state.member()->nickname, std::optional(u"爱丽丝"_s));
        QCOMPARE(m.state.tenant()->name, std::optional(u"爱丽丝的空间"_s));
        QCOMPARE(m.state.storage().totalBytes, 52428800);
        QVERIFY(m.state.team().members.size() >= 1);

        // A fresh start restores the stored session.
        Device again(service);
        // Copying the item map stands for the same credential store surviving a restart;
        // restoreSession then signs in from the stored token alone.
        again.backend->items = m.backend->items;
        await(again.state.restoreSession());
        QVERIFY(again.state.isSignedIn());
        QCOMPARE(again.state.member()->nickname, std::optional(u"爱丽丝"_s));
    }

    // A refused login is not a session expiry, so it is shown with the service's own message
    // rather than treated as a sign-out. The empty backend shows that no token, account or
    // password was saved.
    void wrongPasswordStoresNothing() {
        ServiceFixture service;
        service.addAccount(u"ALICE"_s);
        Device m(service);
        const auto refusal = refusalOf(m.state.login(u"alice"_s, u"wrong"_s));
        QVERIFY(refusal);
        QCOMPARE(refusal->code, u"INVALID_CREDENTIALS"_s);
        QCOMPARE(refusal->message, u"账号或密码错误"_s);
        QVERIFY(!refusal->isSessionExpired()); // shown as the service's message
        QVERIFY(m.backend->items.isEmpty());
    }

    void signOutRevokesAndKeepsCredentials() {
        ServiceFixture service;
        service.addAccount(u"ALICE"_s);
        Device m(service);
        await(m.state.login(u"alice"_s, QString::fromLatin1(ServiceFixture::kPassword)));
        // Copied before logout, which clears the state's token; the copy is then used to show that
        // the service no longer accepts it.
        const QString token = *m.state.token();
        await(m.state.logout());
        QVERIFY(!m.state.isSignedIn());
        QCOMPARE(m.stored(Key::AuthToken), u"<none>"_s);
        QVERIFY(refusalOf(service.client().fetchMe(token))->isSessionExpired());

        // The saved account and password still sign in through the biometric check.
        await(m.state.loginWithFaceID());
        QVERIFY(m.state.isSignedIn());
    }

    // An unusable stored token on restore fails quietly: the token is deleted and no toast
    // appears. A token that expires during use signs out and shows the expiry message.
    void expiredAndRevokedTokens() {
        ServiceFixture service;
        service.addAccount(u"ALICE"_s);
        // Issued by the service directly, not through the Device, so the Device's store does not
        // hold it until setToken below.
        const QString token = service.signIn(u"ALICE"_s);

        Device m(service);
        m.backend->items.insert(KeychainStore::accountName(Key::AuthToken), u"not-a-token"_s);
        await(m.state.restoreSession());
        QVERIFY(!m.state.isSignedIn());
        QCOMPARE(m.stored(Key::AuthToken), u"<none>"_s);
        QVERIFY(!m.state.toastMessage());

        // A session that expires while in use signs out with the message.
        m.state.setToken(token);
        await(m.state.loadPhotos());
        QVERIFY(m.state.isSignedIn());
        // 60 × 24 × 3600 = 5,184,000 seconds, so 60 days on the service clock, enough for this
        // token to have expired at the next request.
        service.advanceClock(60LL * 24 * 3600);
        await(m.state.loadPhotos());
        QVERIFY(!m.state.isSignedIn());
        QCOMPARE(m.state.toastMessage(), std::optional(u"登录已过期，请重新登录"_s));
    }

    // Watermark names added before sign-in are loaded at login, with the first one added ("青檀")
    // active. Selecting another changes the active title, shows a toast and is stored on the
    // service.
    void watermarkNameSwitch() {
        ServiceFixture service;
        service.addAccount(u"ALICE"_s);
        const QString token = service.signIn(u"ALICE"_s);
        await(service.client().addWatermarkName(token, u"青檀"_s));
        await(service.client().addWatermarkName(token, u"影集"_s));
        Device m(service);
        await(m.state.login(u"alice"_s, QString::fromLatin1(ServiceFixture::kPassword)));
        QCOMPARE(m.state.watermarkNames().size(), 2);
        QCOMPARE(m.state.activeWatermarkTitle(), u"青檀"_s);

        const WatermarkNameItem second = m.state.watermarkNames().at(1);
        await(m.state.selectWatermarkName(second));
        QCOMPARE(m.state.activeWatermarkTitle(), u"影集"_s);
        QCOMPARE(m.state.toastMessage(), std::optional(u"已切换水印：影集"_s));

        // The choice lives on the service: another device sees it.
        Device other(service);
        await(other.state.login(u"alice"_s, QString::fromLatin1(ServiceFixture::kPassword)));
        QCOMPARE(other.state.activeWatermarkTitle(), u"影集"_s);
    }
};

// Runs the test object under a QCoreApplication with no GUI.
QTEST_GUILESS_MAIN(TestAppStateEndToEnd)
#include "tst_app_state_e2e.moc"
