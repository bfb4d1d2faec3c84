#pragma once

// The state behind the Qt Quick tests of the shell and the screens, changed
// through the ScreenFixture singleton. The state talks to a reference service
// in the same process, which only the sign-in tests use; the biometric check
// is the simulated one, answered through its prompt.
#include "ServiceFixture.h"
#include "UiFixture.h"
#include "records/Flexible.h"
#include "service/Outcome.h"

#include <QSet>

namespace quillory::test {

class ScreenFixture : public UiFixture {
    Q_OBJECT

public:
    ScreenFixture()
        : UiFixture("QuilloryTest", "ScreenFixture") {
        start(service.baseUrl(), &biometrics);
    }
    ~ScreenFixture() override { stop(); }

    SimulatedBiometricAuthenticator *simulatedBiometrics() override { return &biometrics; }

    // Back to signed out, nothing saved, no member.
    Q_INVOKABLE void reset() {
        backend->items.clear();
        state->clearSession();
        state->setFaceIDEnabled(true);
    }
    // A member of the reference service who may sign in.
    Q_INVOKABLE void addAccount(const QString &account, const QString &password) {
        if (!m_accounts.contains(account))
            service.addAccount(account, password);
        m_accounts.insert(account);
    }
    Q_INVOKABLE void signIn(const QString &account, const QString &password) {
        // A refusal shows nowhere: the tests wait for the token.
        m_signIn.emplace(signInTask(account, password));
    }
    Q_INVOKABLE void signOut() { state->logout(); }
    Q_INVOKABLE void toast(const QString &message) { state->showToast(message); }
    Q_INVOKABLE void saveCredential(const QString &key, const QString &value) {
        backend->items.insert(key, value);
    }
    // `passwordSet`: true, false, or undefined for absent.
    Q_INVOKABLE void setMember(const QString &account, const QVariant &passwordSet,
                               bool wechatBound) {
        Member m;
        m.appAccount = account;
        if (passwordSet.isValid() && !passwordSet.isNull())
            m.passwordSet = passwordSet.toBool();
        m.wechatBound = wechatBound;
        state->setMember(m);
    }
    Q_INVOKABLE void setStorage(double percent, qint64 usedBytes) {
        StorageInfo s = StorageInfo::empty();
        s.percent = percent;
        s.usedBytes = usedBytes;
        state->setStorage(s);
    }
    Q_INVOKABLE void setPendingRequests(int count) {
        TeamInfo t;
        t.pendingRequestCount = count;
        state->setTeam(t);
    }

private:
    QCoro::Task<> signInTask(QString account, QString password) {
        co_await attempt(state->login(account, password));
    }

    ServiceFixture service;
    SimulatedBiometricAuthenticator biometrics;
    QSet<QString> m_accounts;
    std::optional<QCoro::Task<>> m_signIn;
};

} // namespace quillory::test
