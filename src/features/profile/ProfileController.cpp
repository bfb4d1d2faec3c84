#include "ProfileController.h"

#include "records/ByteFormat.h"
#include "records/DateFormatters.h"
#include "records/Text.h"
#include "records/WatermarkRecords.h"
#include "service/APIClient.h"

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
    if (!std::isfinite(percent))
        return u"--"_s;
    const double rounded = roundHalfAway(percent);
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (rounded >= 9223372036854775808.0 || rounded < -9223372036854775808.0)
        return u"--"_s;
    return QString::number(static_cast<qint64>(rounded));
}

QString ProfileController::formatBytes(qint64 bytes) {
    return quillory::formatBytes(bytes);
}

void ProfileController::renameSpace(const QString &name) {
    if (!m_state || !m_state->isSignedIn())
        return;
    const QString trimmed = text::trimmed(name);
    if (trimmed.isEmpty())
        return;
    runRename(trimmed);
}

QCoro::Task<> ProfileController::runRename(QString name) {
    QPointer<ProfileController> self = this;
    QPointer<AppState> state = m_state;
    m_isRenaming = true;
    emit isRenamingChanged();
    const QString token = *state->token();
    std::optional<MeResponse> reply;
    std::exception_ptr error;
    try {
        reply = co_await state->client().updateProfile(token, name);
    } catch (...) {
        error = std::current_exception();
    }
    // Write back only into the session that asked.
    if (state && state->token() == token) {
        if (reply) {
            state->setMember(reply->member);
            state->setTenant(reply->tenant);
            state->showToast(u"空间名称已更新"_s);
        } else {
            state->handleError(error, u"修改失败"_s);
        }
    }
    if (self) {
        m_isRenaming = false;
        emit isRenamingChanged();
        emit renamed();
    }
}

void ProfileController::refresh() {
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
    QPointer<AppState> state = m_state;
    co_await state->logout();
}

} // namespace quillory
