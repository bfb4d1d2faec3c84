#pragma once

#include "state/AppState.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace quillory {

// The account security screen's actions: copying the account and changing
// the password.
class AccountSecurityController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quillory::AppState *appState READ appState WRITE setAppState NOTIFY appStateChanged)
    Q_PROPERTY(bool isChangingPassword READ isChangingPassword NOTIFY isChangingPasswordChanged)

public:
    static constexpr qsizetype kMinPasswordLength = 6;
    static const QString kVersion;

    explicit AccountSecurityController(QObject *parent = nullptr);

    AppState *appState() const { return m_state; }
    void setAppState(AppState *state);
    bool isChangingPassword() const { return m_isChangingPassword; }

    // Whether "保存" may be pressed: a current password, a new one of at
    // least six user-perceived characters, typed the same twice.
    Q_INVOKABLE bool canSavePassword(const QString &current, const QString &newPassword,
                                     const QString &confirm) const;
    Q_INVOKABLE void copyAccount();
    Q_INVOKABLE void changePassword(const QString &current, const QString &newPassword);
    Q_INVOKABLE static QString versionText() { return u'v' + kVersion; }

signals:
    void appStateChanged();
    void isChangingPasswordChanged();
    void passwordChangeSucceeded();
    void passwordChangeFinished();

private:
    QCoro::Task<> runChangePassword(QString current, QString newPassword);
    void setChanging(bool changing);

    QPointer<AppState> m_state;
    bool m_isChangingPassword = false;
};

} // namespace quillory
