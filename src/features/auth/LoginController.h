#pragma once

#include "state/AppState.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace quillory {

// The sign-in screen's state and its two ways of signing in. A new one is
// made each time the sign-in screen appears: it fills the account field from
// the credential store and learns whether biometric sign-in can be offered.
class LoginController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quillory::AppState *appState READ appState WRITE setAppState NOTIFY appStateChanged)
    Q_PROPERTY(QString account READ account WRITE setAccount NOTIFY accountChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(bool agreed READ agreed WRITE setAgreed NOTIFY agreedChanged)
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY isSubmittingChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY canSubmitChanged)
    Q_PROPERTY(bool hasSavedCredentials READ hasSavedCredentials NOTIFY hasSavedCredentialsChanged)
    Q_PROPERTY(bool showsBiometricLogin READ showsBiometricLogin NOTIFY showsBiometricLoginChanged)

public:
    static const QString kConsentToast;

    explicit LoginController(QObject *parent = nullptr);

    AppState *appState() const { return m_state; }
    void setAppState(AppState *state);
    QString account() const { return m_account; }
    void setAccount(const QString &account);
    QString password() const { return m_password; }
    void setPassword(const QString &password);
    bool agreed() const { return m_agreed; }
    void setAgreed(bool agreed);
    bool isSubmitting() const { return m_isSubmitting; }
    // Something other than blanks in the account, a password, nothing running.
    bool canSubmit() const;
    bool hasSavedCredentials() const { return m_hasSavedCredentials; }
    bool showsBiometricLogin() const;

    Q_INVOKABLE void submitLogin();
    Q_INVOKABLE void submitBiometricLogin();

    // Finishes when the saved account and credentials have been read.
    QCoro::Task<> loaded();

signals:
    void appStateChanged();
    void accountChanged();
    void passwordChanged();
    void agreedChanged();
    void isSubmittingChanged();
    void canSubmitChanged();
    void hasSavedCredentialsChanged();
    void showsBiometricLoginChanged();
    void savedCredentialsRead();

private:
    // The part in which the two ways of signing in differ: the state's
    // password or biometric sign-in, started on the given state.
    using SignInStep = std::function<QCoro::Task<>(AppState &)>;

    QCoro::Task<> readSavedCredentials();
    void submit(SignInStep step, const QString &fallback);
    QCoro::Task<> runSignIn(SignInStep step, QString fallback);
    void setIsSubmitting(bool submitting);
    void setHasSavedCredentials(bool present);

    QPointer<AppState> m_state;
    QString m_account;
    QString m_password;
    bool m_agreed = true;
    bool m_isSubmitting = false;
    bool m_hasSavedCredentials = false;
    bool m_accountEdited = false;
    bool m_savedRead = false;
};

} // namespace quillory
