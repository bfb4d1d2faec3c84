#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

namespace quillory {

// The answer of one biometric check.
struct BiometricResult {
    enum class Outcome {
        Success,   // the member was recognised
        Failed,    // the check ran and refused, or the member cancelled it
        NoSuccess, // neither success nor an error was reported
    };
    Outcome outcome = Outcome::NoSuccess;
    QString description; // the platform's words for a failure
};

// The device's face or fingerprint check, biometrics only (no passcode).
class BiometricAuthenticator : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Whether a check can run at all (hardware present, something enrolled).
    virtual bool canEvaluate() const = 0;
    // Runs one check, showing `reason` to the member.
    virtual QCoro::Task<BiometricResult> evaluate(QString reason) = 0;
};

// A desktop has no enrolled biometrics.
class NoBiometricAuthenticator final : public BiometricAuthenticator {
    Q_OBJECT

public:
    using BiometricAuthenticator::BiometricAuthenticator;
    bool canEvaluate() const override { return false; }
    QCoro::Task<BiometricResult> evaluate(QString reason) override;
};

// For demonstrations on a desktop: the check is a confirmation the UI asks
// for. The UI shows `reason` when confirmationRequested is emitted and answers
// with respond().
class SimulatedBiometricAuthenticator final : public BiometricAuthenticator {
    Q_OBJECT

public:
    using BiometricAuthenticator::BiometricAuthenticator;
    bool canEvaluate() const override { return true; }
    QCoro::Task<BiometricResult> evaluate(QString reason) override;

    Q_INVOKABLE void respond(bool recognised);

signals:
    void confirmationRequested(const QString &reason);
    void responded(bool recognised);
};

} // namespace quillory
