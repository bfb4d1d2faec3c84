/*
 * Implements the two desktop authenticators: the unavailable one resolves at once to a failure
 * with a fixed message, while the simulated one emits its request and suspends until respond()
 * emits the answer.
 */
#include "BiometricAuthenticator.h"

#include <QCoroSignal>

namespace quillory {

using namespace Qt::StringLiterals;

QCoro::Task<BiometricResult> NoBiometricAuthenticator::evaluate(QString) {
    co_return BiometricResult{BiometricResult::Outcome::Failed, u"未设置生物识别。"_s};
}

QCoro::Task<BiometricResult> SimulatedBiometricAuthenticator::evaluate(QString reason) {
    emit confirmationRequested(reason);
    // The coroutine resumes on the next responded emission, whoever calls respond(); a false
    // answer is reported as a cancelled failure.
    const bool recognised = co_await qCoro(this, &SimulatedBiometricAuthenticator::responded);
    if (recognised)
        co_return BiometricResult{BiometricResult::Outcome::Success, {}};
    co_return BiometricResult{BiometricResult::Outcome::Failed, u"已取消。"_s};
}

void SimulatedBiometricAuthenticator::respond(bool recognised) {
    emit responded(recognised);
}

} // namespace quillory
