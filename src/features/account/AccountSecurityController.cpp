/*
 * Backs the account security screen: it checks the password form, copies the account, and changes
 * the password through the service. The change runs as a coroutine guarded by isChangingPassword.
 * After each await it uses the session generation taken at the start to make sure the same session
 * is still active before writing the new token, member and saved password back. QPointers let the
 * coroutine outlive the controller: signals and the busy flag are touched only while the
 * controller exists.
 */
#include "AccountSecurityController.h"

#include "records/Text.h"
#include "service/APIClient.h"
#include "service/Outcome.h"

#include <QClipboard>
#include <QGuiApplication>

namespace quillory {

using namespace Qt::StringLiterals;
using Key = KeychainStore::Key;

const QString AccountSecurityController::kVersion = u"1.0.0"_s;

AccountSecurityController::AccountSecurityController(QObject *parent)
    : QObject(parent) {}

void AccountSecurityController::setAppState(AppState *state) {
    if (m_state == state)
        return;
    m_state = state;
    emit appStateChanged();
}

bool AccountSecurityController::canSavePassword(const QString &current, const QString &newPassword,
                                                const QString &confirm) const {
    // Counts graphemes, so an "e" plus a combining accent counts as one character. The two entries
    // must match exactly, with no trimming.
    return !m_isChangingPassword && !current.isEmpty() &&
           text::graphemeCount(newPassword) >= kMinPasswordLength && newPassword == confirm;
}

void AccountSecurityController::copyAccount() {
    if (!m_state || !m_state->member())
        return;
    const QString account = m_state->member()->displayAccount();
    if (account.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(account);
    m_state->showToast(u"账号已复制"_s);
}

void AccountSecurityController::changePassword(const QString &current, const QString &newPassword) {
    // Needs a signed-in token, and refuses while a change is running so two changes never overlap.
    if (!m_state || !m_state->token() || m_isChangingPassword)
        return;
    runChangePassword(current, newPassword);
}

void AccountSecurityController::setChanging(bool changing) {
    if (m_isChangingPassword == changing)
        return;
    m_isChangingPassword = changing;
    emit isChangingPasswordChanged();
}

QCoro::Task<> AccountSecurityController::runChangePassword(QString current, QString newPassword) {
    QPointer<AccountSecurityController> self = this;
    QPointer<AppState> state = m_state;
    // Taken before any await, to tell later whether this session is still the one in use.
    const quint64 generation = state->sessionGeneration();
    setChanging(true);
    // Copied before the await, since the session may change while the request is out.
    const QString token = *state->token();
    const auto reply =
        co_await attempt(state->client().changePassword(token, current, newPassword));
    if (!AppState::sameSession(state, generation)) {
        // The session ended while the service answered: nothing to write
        // back, and the saved password stays with the account it belongs to.
        if (self)
            setChanging(false);
        co_return;
    }
    if (!reply.ok()) {
        state->handleError(reply.error, u"修改密码失败"_s);
        if (self) {
            setChanging(false);
            emit passwordChangeFinished();
        }
        co_return;
    }
    const PasswordChangeResponse &changed = *reply.value;
    // An absent or empty token in the reply leaves the current one in place.
    if (changed.token && !changed.token->isEmpty()) {
        state->setToken(changed.token);
        co_await state->keychain().save(*changed.token, Key::AuthToken);
    }
    // Checked again because the keychain save above awaited.
    if (AppState::sameSession(state, generation) && changed.member)
        state->setMember(changed.member);
    // Biometric sign-in replays the saved password, so it must follow.
    if (AppState::sameSession(state, generation))
        co_await state->keychain().save(newPassword, Key::SavedPassword);
    if (self && AppState::sameSession(state, generation))
        emit passwordChangeSucceeded();
    if (AppState::sameSession(state, generation))
        state->showToast(u"密码已修改"_s);
    // Finished is emitted after success and after failure, but not when the session ended
    // meanwhile.
    if (self) {
        setChanging(false);
        emit passwordChangeFinished();
    }
}

} // namespace quillory
