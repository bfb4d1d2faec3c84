#pragma once

#include "platform/BiometricAuthenticator.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace quillory {

// The UI side of the simulated biometric check: while a check waits, the
// root screen shows a confirmation sheet with the reason and answers here.
// Without a simulated authenticator nothing is ever asked.
class BiometricPrompt : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool pending READ pending NOTIFY pendingChanged)
    Q_PROPERTY(QString reason READ reason NOTIFY pendingChanged)

public:
    explicit BiometricPrompt(QObject *parent = nullptr);

    // The entry hands in the simulated authenticator before QML loads.
    static void setAuthenticator(SimulatedBiometricAuthenticator *authenticator);

    bool pending() const { return m_pending; }
    QString reason() const { return m_reason; }
    Q_INVOKABLE void respond(bool recognised);

signals:
    void pendingChanged();

private:
    QPointer<SimulatedBiometricAuthenticator> m_authenticator;
    bool m_pending = false;
    QString m_reason;
};

} // namespace quillory
