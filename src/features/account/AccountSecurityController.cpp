#include "AccountSecurityController.h"

#include "records/Text.h"
#include "service/APIClient.h"

#include <QClipboard>
#include <QGuiApplication>

namespace quillory {

using namespace Qt::StringLiterals;
using Key = KeychainStore::Key;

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
    setChanging(true);
    const QString token = *state->token();
    std::optional<PasswordChangeResponse> reply;
    std::exception_ptr error;
    try {
        reply = co_await state->client().changePassword(token, current, newPassword);
    } catch (...) {
        error = std::current_exception();
    }
    if (!state || state->token() != token) {
        // The session ended while the service answered: nothing to write back.
        if (self)
            setChanging(false);
        co_return;
    }
    if (!reply) {
        state->handleError(error, u"修改密码失败"_s);
        if (self) {
            setChanging(false);
            emit passwordChangeFinished();
        }
        co_return;
    }
    if (reply->token && !reply->token->isEmpty()) {
        state->setToken(reply->token);
        co_await state->keychain().save(*reply->token, Key::AuthToken);
    }
    if (state && reply->member)
        state->setMember(reply->member);
    // Biometric sign-in replays the saved password, so it must follow.
    if (state)
        co_await state->keychain().save(newPassword, Key::SavedPassword);
    if (self)
        emit passwordChangeSucceeded();
    if (state)
        state->showToast(u"密码已修改"_s);
    if (self) {
        setChanging(false);
        emit passwordChangeFinished();
    }
}

} // namespace quillory
