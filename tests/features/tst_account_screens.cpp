// The sign-in, profile and account security screens' actions against the
// reference service.
#include "ServiceFixture.h"
#include "features/account/AccountSecurityController.h"
#include "features/auth/LoginController.h"
#include "features/profile/ProfileController.h"
#include "state/AppState.h"

#include <QClipboard>
#include <QCoroSignal>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

using namespace quillory;
using namespace quillory::test;
using namespace Qt::StringLiterals;
using Key = KeychainStore::Key;

namespace {

class ScriptedBiometrics final : public BiometricAuthenticator {
    Q_OBJECT
public:
    bool available = true;
    BiometricResult result{BiometricResult::Outcome::Success, {}};
    // When set, the prompt stays open until answer() is called.
    bool holdPrompt = false;
    bool canEvaluate() const override { return available; }
    // The prompt text is ignored. With holdPrompt set, evaluation suspends until answered fires,
    // and result is read only on resuming, so it can be changed before answer() is called.
    QCoro::Task<BiometricResult> evaluate(QString) override {
        if (holdPrompt)
            co_await qCoro(this, &ScriptedBiometrics::answered);
        co_return result;
    }
    void answer() { emit answered(); }

signals:
    void answered();
};

// An AppState on the fixture's service with a member ALICE, signed out.
struct Session {
    // Members are built in declaration order. service and dir exist before client and preferences
    // use them, and state gets pointers to client, keychain, preferences and biometrics, all built
    // before it.
    Session()
        : client(service.baseUrl())
        , backend(std::make_shared<MemoryCredentialBackend>())
        , keychain(backend)
        , preferences(dir.filePath(u"prefs.ini"_s))
        , state(AppStateDeps{&client, &keychain, &preferences, &biometrics}) {
        // The account is added as ALICE, while signIn passes "alice"; sign-in still succeeds, and
        // the stored account later reads ALICE.
        service.addAccount(u"ALICE"_s);
        // A one-minute toast is still showing when the assertions read it.
        state.setToastDuration(std::chrono::minutes(1));
    }
    void signIn() {
        await(state.login(u"alice"_s, QString::fromLatin1(ServiceFixture::kPassword)));
    }
    QString stored(Key key) const {
        return backend->items.value(KeychainStore::accountName(key), u"<none>"_s);
    }
    QString toast() const { return state.toastMessage().value_or(QString()); }
    // The sign-in screen on this state, once it has read the saved items.
    void open(LoginController &login) {
        login.setAppState(&state);
        // Waits until the saved items are read, so the account field and the biometric button
        // reflect the store.
        await(login.loaded());
    }

    ServiceFixture service;
    QTemporaryDir dir;
    APIClient client;
    std::shared_ptr<MemoryCredentialBackend> backend;
    KeychainStore keychain;
    Preferences preferences;
    ScriptedBiometrics biometrics;
    AppState state;
};

// Waits until a controller's signal fires (the action's last step).
void waitFor(QSignalSpy &spy) {
    // The count is checked first because the signal may already have fired before waiting; waiting
    // alone would then time out after five seconds.
    QVERIFY(spy.count() > 0 || spy.wait(5000));
}

} // namespace

class TestAccountScreens : public QObject {
    Q_OBJECT

private slots:
    void signInEnablement_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("both filled") << u"rw1"_s << u"pw"_s << true;
        // Spaces and tabs make the account blank, a line break does not, and the password is never
        // trimmed.
        QTest::newRow("account of spaces") << u"   "_s << u"pw"_s << false;
        QTest::newRow("account of tabs and spaces") << u" \t "_s << u"pw"_s << false;
        QTest::newRow("a line break counts") << u"\n"_s << u"pw"_s << true;
        QTest::newRow("no password") << u"rw1"_s << QString() << false;
        QTest::newRow("password of spaces") << u"rw1"_s << u"  "_s << true;
    }
    void signInEnablement() {
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(bool, enabled);
        LoginController login;
        login.setAccount(account);
        login.setPassword(password);
        QCOMPARE(login.canSubmit(), enabled);
    }

    void signInWithPasswordAndItsFailures() {
        Session s;
        LoginController login;
        s.open(login);
        QCOMPARE(login.account(), QString()); // nothing saved yet
        QVERIFY(!login.showsBiometricLogin());

        // Without consent nothing is sent.
        login.setAccount(u" alice"_s);
        login.setPassword(u"wrong"_s);
        login.setAgreed(false);
        // Consent is off, so only the consent toast appears and the submitting state is never
        // entered.
        login.submitLogin();
        QCOMPARE(s.toast(), LoginController::kConsentToast);
        QVERIFY(!login.isSubmitting());

        QSignalSpy submitting(&login, &LoginController::isSubmittingChanged);
        login.setAgreed(true);
        login.submitLogin();
        QVERIFY(login.isSubmitting());
        // canSubmit turns false while a submit is in flight, which blocks a second submit.
        QVERIFY(!login.canSubmit());
        QTRY_VERIFY(!login.isSubmitting());
        QVERIFY(!s.state.isSignedIn());
        QVERIFY(!s.toast().isEmpty());
        QVERIFY(s.toast() != LoginController::kConsentToast);
        QCOMPARE(login.password(), u"wrong"_s); // the fields keep their content

        login.setPassword(QString::fromLatin1(ServiceFixture::kPassword));
        login.submitLogin();
        QTRY_VERIFY(!login.isSubmitting());
        QVERIFY(s.state.isSignedIn());
        // The saved account is the service's form, ALICE, not the typed " alice".
        QCOMPARE(s.stored(Key::SavedAccount), u"ALICE"_s);
    }

    void biometricButtonAndSignIn() {
        Session s;
        s.signIn();
        // Signing in and out leaves the saved account and password in the store, so the next
        // sign-in screen offers biometrics.
        await(s.state.logout());

        LoginController login;
        s.open(login);
        QCOMPARE(login.account(), u"ALICE"_s); // refilled from the store
        QVERIFY(login.showsBiometricLogin());
        // The button follows the Face ID setting as it changes, with no reload.
        s.state.setFaceIDEnabled(false);
        QVERIFY(!login.showsBiometricLogin());
        s.state.setFaceIDEnabled(true);

        // A cancelled check leaves the screen idle with the platform's words.
        s.biometrics.result = {BiometricResult::Outcome::Failed, u"已取消。"_s};
        login.submitBiometricLogin();
        QTRY_VERIFY(!login.isSubmitting());
        QCOMPARE(s.toast(), u"已取消。"_s);
        QVERIFY(!s.state.isSignedIn());

        s.biometrics.result = {BiometricResult::Outcome::Success, {}};
        login.submitBiometricLogin();
        QTRY_VERIFY(!login.isSubmitting());
        QVERIFY(s.state.isSignedIn());
    }

    void biometricButtonNeedsBothSavedItems() {
        Session s;
        // A saved account alone, with no saved password, does not offer the button.
        s.backend->items.insert(KeychainStore::accountName(Key::SavedAccount), u"ALICE"_s);
        LoginController login;
        s.open(login);
        QVERIFY(!login.showsBiometricLogin());

        // Presence counts, not content: an empty saved password still offers it.
        s.backend->items.insert(KeychainStore::accountName(Key::SavedPassword), QString());
        LoginController again;
        s.open(again);
        QVERIFY(again.showsBiometricLogin());
    }

    void percentText_data() {
        QTest::addColumn<double>("percent");
        QTest::addColumn<QString>("text");
        // Rounding is half away from zero and values above 100 are not clamped. NaN, infinity and
        // 1e19 all give "--".
        QTest::newRow("rounds up") << 89.6 << u"90"_s;
        QTest::newRow("half away from zero") << 12.5 << u"13"_s;
        QTest::newRow("negative half") << -0.5 << u"-1"_s;
        QTest::newRow("above 100 unclamped") << 140.2 << u"140"_s;
        QTest::newRow("not a number") << std::nan("") << u"--"_s;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << u"--"_s;
        QTest::newRow("too large") << 1e19 << u"--"_s;
    }
    void percentText() {
        QFETCH(double, percent);
        QFETCH(QString, text);
        QCOMPARE(ProfileController::percentText(percent), text);
    }

    void renameSpace() {
        Session s;
        s.signIn();
        ProfileController profile;
        profile.setAppState(&s.state);
        QSignalSpy renamed(&profile, &ProfileController::renamed);

        // Blank input sends nothing, never enters the renaming state and emits no signal.
        profile.renameSpace(u"  \n"_s); // blank: nothing at all
        QVERIFY(!profile.isRenaming());
        QCOMPARE(renamed.count(), 0);

        // The name is trimmed, and both the member's space name and the tenant name take the new
        // value.
        profile.renameSpace(u"  阿禾的照片夹 \n"_s);
        QVERIFY(profile.isRenaming());
        waitFor(renamed);
        QVERIFY(!profile.isRenaming());
        QCOMPARE(s.state.member()->displaySpaceName(), u"阿禾的照片夹"_s);
        QCOMPARE(s.state.tenant()->name.value_or(QString()), u"阿禾的照片夹"_s);
        QCOMPARE(s.toast(), u"空间名称已更新"_s);
    }

    void renameWithExpiredSessionSignsOut() {
        Session s;
        s.signIn();
        // A token the service does not know makes the rename fail as an expired session. renamed
        // is still emitted, and the state signs out.
        s.state.setToken(u"not-a-session"_s);
        ProfileController profile;
        profile.setAppState(&s.state);
        QSignalSpy renamed(&profile, &ProfileController::renamed);
        profile.renameSpace(u"新名字"_s);
        waitFor(renamed);
        QVERIFY(!s.state.isSignedIn());
        QCOMPARE(s.toast(), u"登录已过期，请重新登录"_s);
    }

    void refreshLoadsStorage() {
        Session s;
        s.signIn();
        // Storage is reset to empty first, so a positive total afterwards can only come from the
        // refresh.
        s.state.setStorage(StorageInfo::empty());
        ProfileController profile;
        profile.setAppState(&s.state);
        QSignalSpy refreshed(&profile, &ProfileController::refreshed);
        profile.refresh();
        // The refreshing flag is set as soon as refresh() returns.
        QVERIFY(s.state.isRefreshing());
        waitFor(refreshed);
        QVERIFY(!s.state.isRefreshing());
        QVERIFY(s.state.storage().totalBytes > 0);
        QVERIFY(s.state.member().has_value());
    }

    void passwordSaveEnablement_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<bool>("enabled");
        // Six characters is the minimum, and the confirmation must match.
        QTest::newRow("six characters") << u"old"_s << u"abcdef"_s << u"abcdef"_s << true;
        QTest::newRow("five characters") << u"old"_s << u"abcde"_s << u"abcde"_s << false;
        QTest::newRow("no current") << QString() << u"abcdef"_s << u"abcdef"_s << false;
        QTest::newRow("mismatch") << u"old"_s << u"abcdef"_s << u"abcdeg"_s << false;
        // Five user-perceived characters, one of them a family of four code points.
        const QString family = u"👨\u200D👩\u200D👧"_s;
        // family + abcd is 12 UTF-16 units but only five characters, and it is refused, so length
        // is counted in user-perceived characters.
        QTest::newRow("five graphemes, many code units")
            << u"old"_s << family + u"abcd"_s << family + u"abcd"_s << false;
        QTest::newRow("six graphemes")
            << u"old"_s << family + u"abcde"_s << family + u"abcde"_s << true;
    }
    void passwordSaveEnablement() {
        QFETCH(QString, current);
        QFETCH(QString, newPassword);
        QFETCH(QString, confirm);
        QFETCH(bool, enabled);
        AccountSecurityController security;
        QCOMPARE(security.canSavePassword(current, newPassword, confirm), enabled);
    }

    void changePassword() {
        Session s;
        s.signIn();
        AccountSecurityController security;
        security.setAppState(&s.state);
        QSignalSpy finished(&security, &AccountSecurityController::passwordChangeFinished);
        QSignalSpy succeeded(&security, &AccountSecurityController::passwordChangeSucceeded);

        // A wrong current password: the service's message, nothing stored.
        security.changePassword(u"wrong-one"_s, u"new-secret"_s);
        QVERIFY(security.isChangingPassword());
        waitFor(finished);
        QVERIFY(!security.isChangingPassword());
        QCOMPARE(succeeded.count(), 0);
        QVERIFY(!s.toast().isEmpty());
        // After a refused change the saved password is still the old one, and the session stays.
        QCOMPARE(s.stored(Key::SavedPassword), QString::fromLatin1(ServiceFixture::kPassword));
        QVERIFY(s.state.isSignedIn());

        // The spy is cleared, or waitFor would return at once on the earlier emission.
        finished.clear();
        const QString tokenBefore = *s.state.token();
        security.changePassword(QString::fromLatin1(ServiceFixture::kPassword), u"new-secret"_s);
        waitFor(finished);
        QCOMPARE(succeeded.count(), 1);
        QCOMPARE(s.toast(), u"密码已修改"_s);
        // On success the stored password is replaced by the new one.
        QCOMPARE(s.stored(Key::SavedPassword), u"new-secret"_s);
        // Whatever token the service handed out is the one in force and stored.
        QCOMPARE(s.stored(Key::AuthToken), *s.state.token());
        QVERIFY(!s.state.token()->isEmpty());
        Q_UNUSED(tokenBefore);

        // Biometric sign-in now replays the new password.
        await(s.state.logout());
        // This sign-in succeeds only because the stored password is now the new one.
        await(s.state.loginWithFaceID());
        QVERIFY(s.state.isSignedIn());
    }

    // Each action starts, the session ends before the service answers, and
    // the late reply must change nothing: no data, no token, no stored item,
    // no toast; the busy flag still clears.
    void lateReplyAfterSignOutIsDropped_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("rename the space") << u"rename"_s;
        QTest::newRow("change the password") << u"password"_s;
        QTest::newRow("refused password sign-in") << u"signIn"_s;
    }
    void lateReplyAfterSignOutIsDropped() {
        QFETCH(QString, action);
        Session s;
        s.signIn();
        ProfileController profile;
        profile.setAppState(&s.state);
        AccountSecurityController security;
        security.setAppState(&s.state);
        LoginController login;
        s.open(login);

        // The lambda captures the controllers by reference; they outlive the QTRY_VERIFY loop that
        // calls it.
        std::function<bool()> busy;
        if (action == u"rename"_s) {
            profile.renameSpace(u"迟到的名字"_s);
            busy = [&] { return profile.isRenaming(); };
        } else if (action == u"password"_s) {
            security.changePassword(QString::fromLatin1(ServiceFixture::kPassword),
                                    u"late-secret"_s);
            busy = [&] { return security.isChangingPassword(); };
        } else {
            // The sign-in row must first sign out. The wrong password makes the reply a refusal,
            // which must not raise a toast.
            await(s.state.logout());
            login.setPassword(u"wrong"_s);
            login.submitLogin();
            busy = [&] { return login.isSubmitting(); };
        }
        QVERIFY(busy());
        // The session ends while each request is still in flight.
        s.state.clearSession();
        QTRY_VERIFY(!busy());

        QVERIFY(!s.state.isSignedIn());
        QVERIFY(!s.state.member());
        QVERIFY(!s.state.tenant());
        QCOMPARE(s.toast(), QString());
        // The stored token is gone, and the saved password is untouched, even in the
        // password-change row.
        QCOMPARE(s.stored(Key::AuthToken), u"<none>"_s);
        QCOMPARE(s.stored(Key::SavedPassword), QString::fromLatin1(ServiceFixture::kPassword));
    }

    // A biometric prompt still open when a password sign-in finishes must
    // not sign in a second time over that session.
    void biometricSignInOvertakenByPasswordSignIn() {
        Session s;
        s.signIn();
        await(s.state.logout());
        LoginController login;
        s.open(login);

        // The prompt stays open so the password sign-in can finish first.
        s.biometrics.holdPrompt = true;
        login.submitBiometricLogin();
        QVERIFY(login.isSubmitting());
        s.signIn();
        const QString token = *s.state.token();
        // Released with the default Success result, which would sign in again. The checks show the
        // earlier token stays, in state and in the store.
        s.biometrics.answer();
        QTRY_VERIFY(!login.isSubmitting());
        QCOMPARE(s.state.token(), std::optional(token));
        QCOMPARE(s.stored(Key::AuthToken), token);
        QCOMPARE(s.toast(), QString());
    }

    // The service answers a sign-out after the session already ended and a
    // new one began: that answer must not end the new session.
    void signOutReplyAfterNewSignInKeepsTheNewSession() {
        Session s;
        s.signIn();
        // The sign-out request is started but not awaited yet.
        QCoro::Task<> signingOut = s.state.logout();
        s.state.clearSession(); // expired meanwhile, say
        s.signIn();
        // The sign-out reply arrives only after the new sign-in. The new session must stay, with
        // its token stored.
        await(std::move(signingOut));
        QVERIFY(s.state.isSignedIn());
        QCOMPARE(s.stored(Key::AuthToken), *s.state.token());
    }

    void copyAccount() {
        Session s;
        AccountSecurityController security;
        security.setAppState(&s.state);
        // Without a member, copying does nothing and shows no toast.
        security.copyAccount(); // no member: nothing, no toast
        QCOMPARE(s.toast(), QString());

        s.signIn();
        security.copyAccount();
        // The copied value is the service's upper-case account.
        QCOMPARE(QGuiApplication::clipboard()->text(), u"ALICE"_s);
        QCOMPARE(s.toast(), u"账号已复制"_s);
    }
};

// QTEST_MAIN is used rather than the GUI-less variant the service tests use, since the clipboard
// check needs a GUI application object.
QTEST_MAIN(TestAccountScreens)
#include "tst_account_screens.moc"
