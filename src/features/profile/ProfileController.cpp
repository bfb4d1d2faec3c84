/*
 * Connects the profile screen to AppState: each invokable first checks the state it was given,
 * then starts a coroutine that holds guarded pointers to itself and to that state, so any work
 * after a wait touches only objects that still exist. A rename trims the name, raises isRenaming
 * for the call, and writes the reply back only if the session generation has not changed
 * meanwhile. Refresh hands off to AppState's refreshAll, and logout awaits AppState's logout and
 * ignores its outcome. percentText and formatBytes are stateless helpers for the storage card.
 */
#include "ProfileController.h"

#include "records/ByteFormat.h"
#include "records/DateFormatters.h"
#include "records/Text.h"
#include "records/WatermarkRecords.h"
#include "service/APIClient.h"
#include "service/Outcome.h"

#include <cmath>

namespace quillory {

using namespace Qt::StringLiterals;

ProfileController::ProfileController(QObject *parent)
    : QObject(parent) {}

void ProfileController::setAppState(AppState *state) {
    if (m_state == state)
        return;
    m_state = state;
    emit appStateChanged();
}

QString ProfileController::percentText(double percent) {
    // NaN and both infinities have no whole-number form, so they print as "--" before any
    // rounding.
    if (!std::isfinite(percent))
        return u"--"_s;
    const double rounded = roundHalfAway(percent);
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (rounded >= 9223372036854775808.0 || rounded < -9223372036854775808.0)
        return u"--"_s;
    // The range check above keeps this cast defined; for example, 12.5 prints as "13" and -12.5 as
    // "-13".
    return QString::number(static_cast<qint64>(rounded));
}

QString ProfileController::formatBytes(qint64 bytes) {
    return quillory::formatBytes(bytes);
}

void ProfileController::renameSpace(const QString &name) {
    // Without a signed-in state there is no token for runRename to send.
    if (!m_state || !m_state->isSignedIn())
        return;
    const QString trimmed = text::trimmed(name);
    // A name made only of whitespace is dropped without a message.
    if (trimmed.isEmpty())
        return;
    runRename(trimmed);
}

QCoro::Task<> ProfileController::runRename(QString name) {
    QPointer<ProfileController> self = this;
    QPointer<AppState> state = m_state;
    // The generation is captured before the first wait, so a sign-out followed by a sign-in during
    // the call still counts as a different session.
    const quint64 generation = state->sessionGeneration();
    m_isRenaming = true;
    emit isRenamingChanged();
    const QString token = *state->token();
    const auto reply = co_await attempt(state->client().updateProfile(token, name));
    // Write back only into the session that asked.
    if (AppState::sameSession(state, generation)) {
        if (reply.ok()) {
            state->setMember(reply.value->member);
            state->setTenant(reply.value->tenant);
            state->showToast(u"空间名称已更新"_s);
        } else {
            state->handleError(reply.error, u"修改失败"_s);
        }
    }
    // The flag falls and renamed fires even when the reply was dropped for an ended session, so
    // the screen is never left in the renaming state.
    if (self) {
        m_isRenaming = false;
        emit isRenamingChanged();
        emit renamed();
    }
}

void ProfileController::refresh() {
    // A refresh that is already running absorbs this one instead of stacking a second one.
    if (!m_state || m_state->isRefreshing())
        return;
    runRefresh();
}

QCoro::Task<> ProfileController::runRefresh() {
    QPointer<ProfileController> self = this;
    QPointer<AppState> state = m_state;
    co_await state->refreshAll();
    if (self)
        emit refreshed();
}

void ProfileController::logout() {
    if (m_state)
        runLogout();
}

QCoro::Task<> ProfileController::runLogout() {
    // Signing out ends the session whatever the service or the credential
    // store answers; nothing is left to report afterwards.
    co_await attempt(m_state->logout());
}

} // namespace quillory
