/*
 * Drives the login screen: it holds the typed account, the password and the consent, and submits a
 * password or biometric sign-in through AppState. When a state is set, it reads the saved account
 * and password from the keychain. It fills in the account unless the member has already typed, and
 * records whether both are stored; that and AppState's faceIDEnabled decide whether the biometric
 * button shows. Both sign-ins share submit and runSignIn, which require consent, block a second
 * submit and report errors only for the session they began in.
 */
#include "LoginController.h"

#include "service/Outcome.h"

#include <QCoroSignal>

namespace quillory {

using namespace Qt::StringLiterals;
using Key = KeychainStore::Key;

const QString LoginController::kConsentToast = u"请先阅读并同意用户协议和隐私政策"_s;

LoginController::LoginController(QObject *parent)
    : QObject(parent) {}

void LoginController::setAppState(AppState *state) {
    if (m_state == state)
        return;
    // Drops the old state's connections, so its faceID changes no longer reach this screen.
    if (m_state)
        disconnect(m_state, nullptr, this, nullptr);
    m_state = state;
    if (m_state)
        connect(m_state, &AppState::faceIDEnabledChanged, this,
                &LoginController::showsBiometricLoginChanged);
    emit appStateChanged();
    emit showsBiometricLoginChanged();
    if (m_state)
        readSavedCredentials();
}

QCoro::Task<> LoginController::readSavedCredentials() {
    QPointer<LoginController> self = this;
    QPointer<AppState> state = m_state;
    const std::optional<QString> account = co_await state->keychain().read(Key::SavedAccount);
    // After each await, stops if the controller is gone or its state was replaced, so a stale read
    // never fills in another state's screen.
    if (!self || !state || state != m_state)
        co_return;
    const std::optional<QString> password = co_await state->keychain().read(Key::SavedPassword);
    if (!self || !state || state != m_state)
        co_return;
    // The member may have started typing while the store answered.
    if (account && !m_accountEdited && m_account.isEmpty()) {
        m_account = *account;
        emit accountChanged();
        emit canSubmitChanged();
    }
    // Presence is what counts: an empty saved text still allows the check.
    setHasSavedCredentials(account.has_value() && password.has_value());
    m_savedRead = true;
    emit savedCredentialsRead();
}

QCoro::Task<> LoginController::loaded() {
    // Returns at once if the read is done; otherwise waits for the signal that
    // readSavedCredentials emits.
    if (!m_savedRead)
        co_await qCoro(this, &LoginController::savedCredentialsRead);
}

void LoginController::setAccount(const QString &account) {
    // Set even when the text is unchanged, so any edit blocks the saved account from being filled
    // in.
    m_accountEdited = true;
    if (m_account == account)
        return;
    m_account = account;
    emit accountChanged();
    emit canSubmitChanged();
}

void LoginController::setPassword(const QString &password) {
    if (m_password == password)
        return;
    m_password = password;
    emit passwordChanged();
    emit canSubmitChanged();
}

void LoginController::setAgreed(bool agreed) {
    if (m_agreed == agreed)
        return;
    m_agreed = agreed;
    emit agreedChanged();
}

bool LoginController::canSubmit() const {
    // Only spaces and tabs count as blank here; any other character, a line
    // break or another kind of space included, is content.
    const bool blank = std::all_of(m_account.begin(), m_account.end(),
                                   [](QChar c) { return c == u' ' || c == u'\t'; });
    return !m_isSubmitting && !blank && !m_password.isEmpty();
}

bool LoginController::showsBiometricLogin() const {
    return m_state && m_state->faceIDEnabled() && m_hasSavedCredentials;
}

void LoginController::setIsSubmitting(bool submitting) {
    if (m_isSubmitting == submitting)
        return;
    m_isSubmitting = submitting;
    emit isSubmittingChanged();
    emit canSubmitChanged();
}

void LoginController::setHasSavedCredentials(bool present) {
    if (m_hasSavedCredentials == present)
        return;
    m_hasSavedCredentials = present;
    emit hasSavedCredentialsChanged();
    emit showsBiometricLoginChanged();
}

void LoginController::submitLogin() {
    const QString account = m_account;
    const QString password = m_password;
    // The values are copied now, so typing after the press does not change what is sent.
    submit([account, password](AppState &state) { return state.login(account, password); },
           u"登录失败"_s);
}

void LoginController::submitBiometricLogin() {
    submit([](AppState &state) { return state.loginWithFaceID(); }, u"面容 ID 登录失败"_s);
}

void LoginController::submit(SignInStep step, const QString &fallback) {
    if (!m_state || m_isSubmitting)
        return;
    // Without consent, only a toast is shown and nothing is sent.
    if (!m_agreed) {
        m_state->showToast(kConsentToast);
        return;
    }
    runSignIn(std::move(step), fallback);
}

QCoro::Task<> LoginController::runSignIn(SignInStep step, QString fallback) {
    QPointer<LoginController> self = this;
    QPointer<AppState> state = m_state;
    const quint64 generation = state->sessionGeneration();
    setIsSubmitting(true);
    const Outcome<void> outcome = co_await attempt(step(*state));
    // The screen is usually gone by now: a successful sign-in replaces it.
    // A failure that arrives after the session it belonged to has ended
    // (signed in and out again meanwhile) is no longer the member's concern.
    if (outcome.error && AppState::sameSession(state, generation))
        state->handleError(outcome.error, fallback);
    // Cleared after both success and failure, provided the controller still exists.
    if (self)
        setIsSubmitting(false);
}

} // namespace quillory
