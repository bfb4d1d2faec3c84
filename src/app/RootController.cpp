/*
 * Starts AppState's session restore at most once per controller, and only once a state is set; the
 * coroutine holds that state in a QPointer.
 */
#include "RootController.h"

namespace quillory {

void RootController::setAppState(AppState *state) {
    if (m_state == state)
        return;
    m_state = state;
    emit appStateChanged();
}

void RootController::restoreSession() {
    if (!m_state || m_started)
        return;
    m_started = true;
    runRestore();
}

QCoro::Task<> RootController::runRestore() {
    QPointer<AppState> state = m_state;
    co_await state->restoreSession();
}

} // namespace quillory
