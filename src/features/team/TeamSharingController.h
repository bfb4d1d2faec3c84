#pragma once

#include "state/AppState.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace quillory {

// The team screen's state and actions: the team code, the member's own
// application, the applications to the member's space, its members, joining
// another space and leaving it.
//
// Every action sends one team operation and writes the returned team into
// AppState. The work belongs to AppState's session, not to the screen: when
// the screen closes while an action runs, its reply, reloads and toast still
// happen; only a session that ended meanwhile drops them.
class TeamSharingController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quillory::AppState *appState READ appState WRITE setAppState NOTIFY appStateChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString joinCode READ joinCode WRITE setJoinCode NOTIFY joinCodeChanged)
    // Views of AppState's team, for the screen.
    Q_PROPERTY(bool inExternalTeam READ inExternalTeam NOTIFY teamChanged)
    Q_PROPERTY(QString formattedTeamCode READ formattedTeamCode NOTIFY teamChanged)
    Q_PROPERTY(QString spaceName READ spaceName NOTIFY teamChanged)
    Q_PROPERTY(QVariantList members READ members NOTIFY teamChanged)
    Q_PROPERTY(QVariantList pendingRequests READ pendingRequests NOTIFY teamChanged)
    Q_PROPERTY(bool hasMyPendingRequest READ hasMyPendingRequest NOTIFY teamChanged)
    Q_PROPERTY(QString myPendingRequestText READ myPendingRequestText NOTIFY teamChanged)
    Q_PROPERTY(QString myPendingRequestId READ myPendingRequestId NOTIFY teamChanged)
    Q_PROPERTY(QString leaveMessage READ leaveMessage NOTIFY teamChanged)

public:
    explicit TeamSharingController(QObject *parent = nullptr);

    AppState *appState() const { return m_state; }
    void setAppState(AppState *state);
    bool busy() const { return m_running > 0; }
    QString joinCode() const { return m_joinCode; }
    void setJoinCode(const QString &code);

    bool inExternalTeam() const;
    QString formattedTeamCode() const;
    // The space's name, "共享空间" when it has none.
    QString spaceName() const;
    // Each: {id, nickname, initial, isOwner, isMe, canRemove}; a member can be
    // removed when it is neither the owner nor the signed-in member.
    QVariantList members() const;
    // Each: {id, nickname, avatarChar}.
    QVariantList pendingRequests() const;
    bool hasMyPendingRequest() const;
    QString myPendingRequestText() const;
    QString myPendingRequestId() const;
    QString leaveMessage() const;

    // The stored code as the card shows it: six characters as "ABC DEF"
    // (spaces in the stored form ignored), any other length unchanged, none
    // as an em dash.
    static QString formatTeamCode(const QString &stored);

    // Loads the team (screen start, pull to refresh). Not guarded by `busy`.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void copyTeamCode();
    // "下一步" of the team-code prompt: the entered code trimmed and in upper
    // case goes back into `joinCode`; true when the join confirmation should
    // follow, false (with a toast) when nothing was entered.
    Q_INVOKABLE bool confirmJoinCode();

    Q_INVOKABLE void resetTeamCode();
    Q_INVOKABLE void submitJoinTeam(const QString &code);
    Q_INVOKABLE void cancelMyRequest(const QString &requestId);
    Q_INVOKABLE void approveRequest(const QString &requestId);
    Q_INVOKABLE void rejectRequest(const QString &requestId);
    Q_INVOKABLE void removeMember(const QString &memberId);
    Q_INVOKABLE void leaveTeam();

signals:
    void appStateChanged();
    void busyChanged();
    void joinCodeChanged();
    void teamChanged();
    // An action or a refresh has run to its end, whatever its outcome (also
    // when its session ended meanwhile).
    void actionFinished();
    void refreshed();

private:
    // What an action does with a successful reply.
    struct Outcomes {
        QString successToast;
        QString fallback;
        bool takesMember = false;    // the reply's member first, then its team
        bool reloadsLibrary = false; // photos, then storage, before the toast
    };

    // The token of a signed-in state, or nothing (then an action does nothing).
    OptString actionToken() const;
    void beginAction();
    QCoro::Task<> runAction(QCoro::Task<TeamResponse> call, Outcomes outcomes);
    QCoro::Task<> runRefresh();
    void setRunning(int running);

    QPointer<AppState> m_state;
    int m_running = 0; // actions in flight; "移除" may overlap another action
    QString m_joinCode;
};

} // namespace quillory
