/*
 * Turns the simulated authenticator's waiting check into QML properties. A request sets reason and
 * pending, any response clears pending, and respond() passes the answer on only while a check
 * waits. The authenticator is shared and picked up at construction, so it must be set first.
 */
#include "BiometricPrompt.h"

namespace quillory {

namespace {
// A QPointer, so an authenticator that has been deleted reads as null.
QPointer<SimulatedBiometricAuthenticator> &sharedAuthenticator() {
    static QPointer<SimulatedBiometricAuthenticator> authenticator;
    return authenticator;
}
} // namespace

void BiometricPrompt::setAuthenticator(SimulatedBiometricAuthenticator *authenticator) {
    sharedAuthenticator() = authenticator;
}

BiometricPrompt::BiometricPrompt(QObject *parent)
    : QObject(parent)
    , m_authenticator(sharedAuthenticator()) {
    if (!m_authenticator)
        return;
    connect(m_authenticator, &SimulatedBiometricAuthenticator::confirmationRequested, this,
            [this](const QString &reason) {
                m_reason = reason;
                m_pending = true;
                emit pendingChanged();
            });
    connect(m_authenticator, &SimulatedBiometricAuthenticator::responded, this, [this] {
        if (!m_pending)
            return;
        m_pending = false;
        emit pendingChanged();
    });
}

void BiometricPrompt::respond(bool recognised) {
    if (m_authenticator && m_pending)
        m_authenticator->respond(recognised);
}

} // namespace quillory
