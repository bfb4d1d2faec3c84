/*
 * Presents AppState's team to the team screen and runs the screen's team operations. The read-only
 * views query AppState::team() on every read and are all announced by teamChanged, which
 * setAppState forwards from the current state. An action gets the token from actionToken, counts
 * itself in through beginAction, and hands the client call to runAction. runAction writes the
 * reply into AppState only while the session generation is unchanged, and it always counts the
 * action out at the end. runRefresh reloads the team and, when the member's space has changed,
 * also the photos and the storage figures.
 */
#include "TeamSharingController.h"

#include "records/Text.h"
#include "service/APIClient.h"
#include "service/Outcome.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QVariantMap>

namespace quillory {

using namespace Qt::StringLiterals;

namespace {

// Which space the member works in: a change means the photo list and the
// storage figures on the other screens belong to another space now.
struct SpaceKey {
    bool external = false;
    OptString id;
    // Equality compares both fields, so moving between spaces with the same external flag, or
    // losing the space id, still counts as a change.
    bool operator==(const SpaceKey &) const = default;
};

SpaceKey spaceKeyOf(const TeamInfo &team) {
    // A member with no current space has key {flag, nullopt}, so gaining or losing a space differs
    // from any keyed space.
    return {team.inExternalTeam, team.currentSpace ? team.currentSpace->id : std::nullopt};
}

} // namespace

TeamSharingController::TeamSharingController(QObject *parent)
    : QObject(parent) {}

void TeamSharingController::setAppState(AppState *state) {
    if (m_state == state)
        return;
    // Dropping the old state's connections stops its teamChanged from reaching this controller
    // after the switch.
    if (m_state)
        disconnect(m_state, nullptr, this, nullptr);
    m_state = state;
    if (m_state)
        connect(m_state, &AppState::teamChanged, this, &TeamSharingController::teamChanged);
    emit appStateChanged();
    // Every team view reads from m_state, so all of them may have changed along with it.
    emit teamChanged();
}

void TeamSharingController::setJoinCode(const QString &code) {
    if (m_joinCode == code)
        return;
    m_joinCode = code;
    emit joinCodeChanged();
}

void TeamSharingController::setRunning(int running) {
    const bool wasBusy = busy();
    m_running = running;
    // busy changes only when the count crosses zero: 1→2 emits nothing, and 1→0 emits once.
    if (busy() != wasBusy)
        emit busyChanged();
}

// --- Views of the team ------------------------------------------------------------

QString TeamSharingController::formatTeamCode(const QString &stored) {
    // Spaces are removed first, so "AB C DEF" becomes "ABCDEF", then "ABC DEF"; the count is in
    // graphemes, so multi-unit characters are never split.
    QString code = stored;
    code.remove(u' ');
    if (text::graphemeCount(code) == 6)
        return text::firstGraphemes(code, 3) + u' ' + text::lastGraphemes(code, 3);
    return code.isEmpty() ? u"—"_s : code;
}

bool TeamSharingController::inExternalTeam() const {
    return m_state && m_state->team().inExternalTeam;
}

QString TeamSharingController::formattedTeamCode() const {
    if (!m_state || !m_state->team().currentSpace)
        return formatTeamCode({});
    return formatTeamCode(m_state->team().currentSpace->teamCode.value_or(QString()));
}

QString TeamSharingController::spaceName() const {
    if (m_state && m_state->team().currentSpace && m_state->team().currentSpace->name)
        return *m_state->team().currentSpace->name;
    return u"共享空间"_s;
}

QVariantList TeamSharingController::members() const {
    QVariantList out;
    if (!m_state)
        return out;
    for (const TeamMember &m : m_state->team().members) {
        // An empty nickname yields no first grapheme, so a fixed placeholder character stands in.
        const QString first = text::firstGrapheme(m.nickname);
        out.append(QVariantMap{{u"id"_s, m.id},
                               {u"nickname"_s, m.nickname},
                               {u"initial"_s, first.isEmpty() ? u"成"_s : first},
                               {u"isOwner"_s, m.isOwner},
                               {u"isMe"_s, m.isMe},
                               {u"canRemove"_s, !m.isOwner && !m.isMe}});
    }
    return out;
}

QVariantList TeamSharingController::pendingRequests() const {
    QVariantList out;
    if (!m_state)
        return out;
    for (const TeamJoinRequest &r : m_state->team().pendingRequests)
        out.append(QVariantMap{
            {u"id"_s, r.id}, {u"nickname"_s, r.nickname}, {u"avatarChar"_s, r.avatarChar()}});
    return out;
}

bool TeamSharingController::hasMyPendingRequest() const {
    return m_state && m_state->team().myPendingRequest.has_value();
}

QString TeamSharingController::myPendingRequestText() const {
    if (!hasMyPendingRequest())
        return {};
    // Without a tenant name, a generic target label is shown after the prefix.
    return u"等待审核 · "_s + m_state->team().myPendingRequest->tenantName.value_or(u"目标空间"_s);
}

QString TeamSharingController::myPendingRequestId() const {
    return hasMyPendingRequest() ? m_state->team().myPendingRequest->id : QString();
}

QString TeamSharingController::leaveMessage() const {
    QString name = u"当前团队"_s;
    if (m_state && m_state->team().currentSpace && m_state->team().currentSpace->name)
        name = *m_state->team().currentSpace->name;
    return u"确定退出「"_s + name + u"」？退出后将恢复使用你的个人空间。"_s;
}

// --- Loading ----------------------------------------------------------------------

void TeamSharingController::refresh() {
    // Skipped while AppState reports a refresh in progress, so repeated pulls do not overlap.
    if (!m_state || m_state->isRefreshing())
        return;
    runRefresh();
}

QCoro::Task<> TeamSharingController::runRefresh() {
    QPointer<TeamSharingController> self = this;
    QPointer<AppState> state = m_state;
    const quint64 generation = state->sessionGeneration();
    // The key is taken before loading, so it can be compared with the team that loadTeam brings
    // back.
    const SpaceKey before = spaceKeyOf(state->team());
    {
        // The indicator shows the team's own load, not the reload below.
        const AppState::RefreshMark mark(state);
        co_await state->loadTeam();
    }
    // refreshed fires before any library reload, so the pull indicator ends while photos may still
    // be loading.
    if (self)
        emit refreshed();
    // Approved by an owner or removed by one since the last look: the gallery
    // and the storage figures still show the previous space until reloaded.
    if (!AppState::sameSession(state, generation) || spaceKeyOf(state->team()) == before)
        co_return;
    co_await state->loadPhotos();
    // A sign-out can happen during loadPhotos, so the storage load is checked again.
    if (!AppState::sameSession(state, generation))
        co_return;
    co_await state->loadStorage();
}

// --- Actions ----------------------------------------------------------------------

OptString TeamSharingController::actionToken() const {
    // A missing state also yields nothing, which lets each action skip its own null check.
    if (!m_state || !m_state->token())
        return std::nullopt;
    return m_state->token();
}

void TeamSharingController::beginAction() {
    setRunning(m_running + 1);
}

QCoro::Task<> TeamSharingController::runAction(QCoro::Task<TeamResponse> call, Outcomes outcomes) {
    QPointer<TeamSharingController> self = this;
    QPointer<AppState> state = m_state;
    // The generation is fixed before the call is awaited, so a reply from an earlier session is
    // recognised and dropped.
    const quint64 generation = state->sessionGeneration();

    const Outcome<TeamResponse> reply = co_await attempt(std::move(call));
    if (AppState::sameSession(state, generation)) {
        if (!reply.ok()) {
            state->handleError(reply.error, outcomes.fallback);
        } else {
            const TeamResponse &r = *reply.value;
            // Members are set before the team, the order the Outcomes field describes.
            if (outcomes.takesMember && r.member)
                state->setMember(r.member);
            if (r.team)
                state->setTeam(*r.team);
            // current goes false when a reload outlives its session; the success toast is then
            // suppressed.
            bool current = true;
            if (outcomes.reloadsLibrary) {
                co_await state->loadPhotos();
                current = AppState::sameSession(state, generation);
                if (current) {
                    co_await state->loadStorage();
                    current = AppState::sameSession(state, generation);
                }
            }
            if (current)
                state->showToast(outcomes.successToast);
        }
    }
    // The count drops even when the session ended, so busy cannot stay stuck; a destroyed
    // controller has no count to fix.
    if (self) {
        setRunning(m_running - 1);
        emit actionFinished();
    }
}

void TeamSharingController::copyTeamCode() {
    if (!m_state || !m_state->team().currentSpace)
        return;
    const OptString &code = m_state->team().currentSpace->teamCode;
    if (!code || code->isEmpty())
        return;
    QGuiApplication::clipboard()->setText(*code); // as stored, not the spaced form
    m_state->showToast(u"团队码已复制"_s);
}

bool TeamSharingController::confirmJoinCode() {
    // For example, " abc12 " becomes "ABC12" and is written back, so the confirmation shows the
    // normalised code.
    const QString code = text::trimmed(m_joinCode).toUpper();
    if (code.isEmpty()) {
        if (m_state)
            m_state->showToast(u"请输入团队码"_s);
        return false;
    }
    setJoinCode(code);
    return true;
}

void TeamSharingController::resetTeamCode() {
    const OptString token = actionToken();
    if (!token)
        return;
    Outcomes outcomes;
    outcomes.successToast = u"团队码已更新"_s;
    outcomes.fallback = u"重置失败"_s;
    // The count rises before the coroutine starts, so busy is already true when this call returns.
    beginAction();
    runAction(m_state->client().resetTeamCode(*token), std::move(outcomes));
}

void TeamSharingController::submitJoinTeam(const QString &code) {
    const OptString token = actionToken();
    if (!token)
        return;
    Outcomes outcomes;
    outcomes.successToast = u"已提交申请，等待审核"_s;
    outcomes.fallback = u"申请失败"_s;
    // The reply's member replaces AppState's member before its team is stored.
    outcomes.takesMember = true;
    beginAction();
    runAction(m_state->client().joinTeam(*token, code), std::move(outcomes));
}

void TeamSharingController::cancelMyRequest(const QString &requestId) {
    const OptString token = actionToken();
    if (!token)
        return;
    Outcomes outcomes;
    outcomes.successToast = u"已撤回申请"_s;
    outcomes.fallback = u"撤回失败"_s;
    beginAction();
    runAction(m_state->client().cancelTeamRequest(*token, requestId), std::move(outcomes));
}

void TeamSharingController::approveRequest(const QString &requestId) {
    const OptString token = actionToken();
    if (!token)
        return;
    Outcomes outcomes;
    outcomes.successToast = u"已同意加入"_s;
    outcomes.fallback = u"审批失败"_s;
    beginAction();
    runAction(m_state->client().approveTeamRequest(*token, requestId), std::move(outcomes));
}

void TeamSharingController::rejectRequest(const QString &requestId) {
    const OptString token = actionToken();
    if (!token)
        return;
    Outcomes outcomes;
    outcomes.successToast = u"已拒绝申请"_s;
    outcomes.fallback = u"操作失败"_s;
    beginAction();
    runAction(m_state->client().rejectTeamRequest(*token, requestId), std::move(outcomes));
}

void TeamSharingController::removeMember(const QString &memberId) {
    const OptString token = actionToken();
    if (!token)
        return;
    Outcomes outcomes;
    outcomes.successToast = u"已移除成员"_s;
    outcomes.fallback = u"移除失败"_s;
    beginAction();
    runAction(m_state->client().removeTeamMember(*token, memberId), std::move(outcomes));
}

void TeamSharingController::leaveTeam() {
    const OptString token = actionToken();
    if (!token)
        return;
    const std::optional<TeamSpace> &space = m_state->team().currentSpace;
    // Leaving needs the current space's id to send; without one, nothing happens and busy never
    // rises.
    if (!space || !space->id)
        return;
    Outcomes outcomes;
    outcomes.successToast = u"已恢复个人空间"_s;
    outcomes.fallback = u"退出失败"_s;
    outcomes.takesMember = true;
    // Leaving changes the space whose photos and storage the other screens show, so both reload
    // before the toast.
    outcomes.reloadsLibrary = true;
    beginAction();
    runAction(m_state->client().leaveTeam(*token, *space->id), std::move(outcomes));
}

} // namespace quillory
