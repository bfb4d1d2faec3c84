// The team screen's actions against the reference service, with two and three
// members each signed in through their own application state.
#include "ServiceFixture.h"
#include "features/team/TeamSharingController.h"
#include "state/AppState.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quillory;
using namespace quillory::test;
using namespace Qt::StringLiterals;

namespace {

// One member's device: its own state, credential store and preferences.
struct Device {
    // Members are built in declaration order: dir before preferences so its path exists, state
    // after the four services it points to.
    Device(ServiceFixture &service, const QString &account)
        : client(service.baseUrl())
        , keychain(std::make_shared<MemoryCredentialBackend>())
        , preferences(dir.filePath(u"prefs.ini"_s))
        , state(AppStateDeps{&client, &keychain, &preferences, &biometrics}) {
        state.setToastDuration(std::chrono::minutes(1));
        // Signing in and loading inside the constructor means team(), photos() and code() hold
        // data when it returns.
        await(state.login(account, QString::fromLatin1(ServiceFixture::kPassword)));
        await(state.refreshAll());
        // The screen is attached only after the data is loaded.
        screen.setAppState(&state);
    }

    QString toast() const { return state.toastMessage().value_or(QString()); }
    // Runs one action of the screen to its end.
    template <class F> void act(F &&action) {
        // The spy exists before the action starts, so a finish emitted during the action is
        // counted too.
        QSignalSpy finished(&screen, &TeamSharingController::actionFinished);
        action(screen);
        // The action must turn busy at once; one that is refused or ends straight away fails here.
        QVERIFY(screen.busy());
        QVERIFY(finished.wait(10000));
        QVERIFY(!screen.busy());
    }
    void refresh() {
        // The spy is attached before refresh() runs.
        QSignalSpy done(&screen, &TeamSharingController::refreshed);
        screen.refresh();
        // A count above zero covers a refresh that signals before returning; otherwise it waits up
        // to ten seconds.
        QVERIFY(done.count() > 0 || done.wait(10000));
        // A change of space reloads the photos after the indicator went away.
        QTRY_VERIFY(!state.isLoadingPhotos());
    }
    // Dereferences both optionals unchecked, so the team must be loaded with a current space that
    // has a code.
    QString code() const { return *state.team().currentSpace->teamCode; }
    QStringList photoTitles() const {
        QStringList out;
        for (const PhotoItem &p : state.photos())
            out.append(p.title);
        // Sorted, so comparisons do not depend on the order in which the service returns photos.
        out.sort();
        return out;
    }
    QString requestId(int i = 0) const {
        // An index past the end yields an invalid QVariant and so an empty id.
        return screen.pendingRequests().value(i).toMap().value(u"id"_s).toString();
    }
    // Returns the first member with that nickname, or an empty map when there is none.
    QVariantMap memberNamed(const QString &nickname) const {
        for (const QVariant &m : screen.members())
            if (m.toMap().value(u"nickname"_s) == nickname)
                return m.toMap();
        return {};
    }

    QTemporaryDir dir;
    APIClient client;
    KeychainStore keychain;
    Preferences preferences;
    NoBiometricAuthenticator biometrics;
    AppState state;
    // Declared last, the screen is destroyed first, before the state it points to.
    TeamSharingController screen;
};

// Alice owns a space with a photo; Bob and Carol each have their own.
struct Team {
    ServiceFixture service;
    // carol stays null unless the team was built with her.
    std::unique_ptr<Device> alice, bob, carol;

    explicit Team(bool withCarol = false) {
        const QString pw = QString::fromLatin1(ServiceFixture::kPassword);
        // Each account gets the shared password, a nickname and a space name.
        service.addAccount(u"alice"_s, pw, u"爱丽丝"_s, u"爱丽丝的空间"_s);
        service.addAccount(u"bob"_s, pw, u"鲍勃"_s, u"鲍勃的空间"_s);
        // Different sizes, so that each space's storage figure is its own.
        upload(u"alice"_s, u"爱丽丝的照片"_s, 96);
        upload(u"bob"_s, u"鲍勃的照片"_s, 32);
        if (withCarol) {
            service.addAccount(u"carol"_s, pw, u"卡罗"_s, u"卡罗的空间"_s);
            upload(u"carol"_s, u"卡罗的照片"_s, 48);
        }
        // The devices sign in only after the uploads, so each first load already sees its own
        // photo.
        alice = std::make_unique<Device>(service, u"alice"_s);
        bob = std::make_unique<Device>(service, u"bob"_s);
        if (withCarol)
            carol = std::make_unique<Device>(service, u"carol"_s);
    }
    // Uploads with a fresh sign-in through the service's own client; the photo is width by three
    // quarters of it, 96 giving 96 x 72.
    void upload(const QString &account, const QString &title, int width) {
        const QString token = service.signIn(account);
        await(service.client().uploadPhoto(token, makeJpeg(width, width * 3 / 4), u"p.jpg"_s,
                                           {{u"title"_s, title}}));
    }
    // `who` applies to Alice's space by the screen's flow, Alice sees it.
    void apply(Device &who) {
        // The join code is taken from Alice's current space.
        who.screen.setJoinCode(alice->code());
        QVERIFY(who.screen.confirmJoinCode());
        who.act([](TeamSharingController &s) { s.submitJoinTeam(s.joinCode()); });
        // Alice reloads so her pending list and badge count include the new request.
        alice->refresh();
    }
};

} // namespace

class TestTeamScreens : public QObject {
    Q_OBJECT

private slots:
    void formattedTeamCode_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("six characters") << u"AB3XY9"_s << u"AB3 XY9"_s;
        QTest::newRow("the same with spaces") << u"A B 3 X Y 9"_s << u"AB3 XY9"_s;
        QTest::newRow("spaces around") << u"  AB3XY9 "_s << u"AB3 XY9"_s;
        QTest::newRow("five characters") << u"AB3XY"_s << u"AB3XY"_s;
        QTest::newRow("seven characters") << u"AB3XY9Z"_s << u"AB3XY9Z"_s;
        // No code shows a dash.
        QTest::newRow("none") << QString() << u"—"_s;
        // A code of only spaces is treated like none.
        QTest::newRow("only spaces") << u"   "_s << u"—"_s;
        // Characters are what the member sees, not code units.
        QTest::newRow("six with an emoji") << u"AB3XY👍🏽"_s << u"AB3 XY👍🏽"_s;
    }
    void formattedTeamCode() {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        // Formatting is static and needs no state.
        QCOMPARE(TeamSharingController::formatTeamCode(stored), shown);
    }

    void joinCodeNormalisation_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("proceeds");
        QTest::addColumn<QString>("code");
        QTest::newRow("lower case with spaces around") << u"  ab3xy9 \n"_s << true << u"AB3XY9"_s;
        // Any length proceeds; only the case and the surrounding spaces are changed.
        QTest::newRow("no length check") << u"ab"_s << true << u"AB"_s;
        // A code of only spaces is refused and left as typed.
        QTest::newRow("only spaces") << u"   "_s << false << u"   "_s;
        QTest::newRow("empty") << QString() << false << QString();
    }
    // A bare state that never signs in; the service only gives the client a base URL.
    void joinCodeNormalisation() {
        QFETCH(QString, typed);
        QFETCH(bool, proceeds);
        QFETCH(QString, code);
        ServiceFixture service;
        APIClient client(service.baseUrl());
        KeychainStore keychain(std::make_shared<MemoryCredentialBackend>());
        QTemporaryDir dir;
        Preferences preferences(dir.filePath(u"p.ini"_s));
        NoBiometricAuthenticator biometrics;
        AppState state(AppStateDeps{&client, &keychain, &preferences, &biometrics});
        TeamSharingController screen;
        screen.setAppState(&state);
        screen.setJoinCode(typed);
        QCOMPARE(screen.confirmJoinCode(), proceeds);
        QCOMPARE(screen.joinCode(), code);
        // The prompt toast appears only when the code is refused.
        QCOMPARE(state.toastMessage().value_or(QString()),
                 proceeds ? QString() : u"请输入团队码"_s);
    }

    void withoutTokenNothingHappens() {
        Team t;
        // Ending the session removes Bob's token, so every action below has nothing to send with.
        t.bob->state.clearSession();
        TeamSharingController &s = t.bob->screen;
        QSignalSpy busy(&s, &TeamSharingController::busyChanged);
        s.resetTeamCode();
        s.submitJoinTeam(t.alice->code());
        s.approveRequest(u"1"_s);
        s.rejectRequest(u"1"_s);
        s.cancelMyRequest(u"1"_s);
        s.removeMember(u"1"_s);
        s.leaveTeam();
        // No action turned busy and none showed a toast.
        QCOMPARE(busy.count(), 0);
        QVERIFY(t.bob->toast().isEmpty());
        // Waits 200 ms so that a request sent anyway would have reached the service before Alice's
        // pending list is read.
        QTest::qWait(200);
        QVERIFY(await(t.service.client().fetchTeam(t.alice->state.token().value()))
                    .team->pendingRequests.isEmpty());
    }

    void joinAndApproveMoveTheApplicant() {
        Team t;
        Device &alice = *t.alice, &bob = *t.bob;
        QCOMPARE(bob.photoTitles(), QStringList{u"鲍勃的照片"_s});
        QVERIFY(!bob.screen.hasMyPendingRequest());

        // Lower case and surrounding spaces are normalised by confirmJoinCode before the submit.
        bob.screen.setJoinCode(u" "_s + alice.code().toLower() + u" "_s);
        QVERIFY(bob.screen.confirmJoinCode());
        bob.act([](TeamSharingController &s) { s.submitJoinTeam(s.joinCode()); });
        QCOMPARE(bob.toast(), u"已提交申请，等待审核"_s);
        QVERIFY(bob.screen.hasMyPendingRequest());
        QCOMPARE(bob.screen.myPendingRequestText(), u"等待审核 · 爱丽丝的空间"_s);
        QVERIFY(!bob.screen.inExternalTeam());

        // The owner's badge count and the request row follow the next load.
        QCOMPARE(alice.state.team().pendingRequestCount, 0);
        alice.refresh();
        QCOMPARE(alice.state.team().pendingRequestCount, 1);
        QCOMPARE(alice.screen.pendingRequests().size(), 1);
        const QVariantMap request = alice.screen.pendingRequests().first().toMap();
        QCOMPARE(request.value(u"nickname"_s).toString(), u"鲍勃"_s);
        // The avatar character is the first character of the nickname.
        QCOMPARE(request.value(u"avatarChar"_s).toString(), u"鲍"_s);

        alice.act([&](TeamSharingController &s) { s.approveRequest(alice.requestId()); });
        QCOMPARE(alice.toast(), u"已同意加入"_s);
        QVERIFY(alice.screen.pendingRequests().isEmpty());
        QCOMPARE(alice.state.team().pendingRequestCount, 0);
        QCOMPARE(alice.screen.members().size(), 2);
        QVERIFY(alice.memberNamed(u"鲍勃"_s).value(u"canRemove"_s).toBool());
        const QVariantMap owner = alice.memberNamed(u"爱丽丝"_s);
        // The owner is marked as such and cannot be removed; the new member can.
        QVERIFY(owner.value(u"isOwner"_s).toBool() && !owner.value(u"canRemove"_s).toBool());

        // Bob's next look at the screen switches layout, gallery and figures.
        bob.refresh();
        QVERIFY(bob.screen.inExternalTeam());
        QVERIFY(!bob.screen.hasMyPendingRequest());
        QCOMPARE(bob.screen.spaceName(), u"爱丽丝的空间"_s);
        QCOMPARE(bob.screen.leaveMessage(),
                 u"确定退出「爱丽丝的空间」？退出后将恢复使用你的个人空间。"_s);
        // Bob's gallery now shows the photos of Alice's space.
        QCOMPARE(bob.photoTitles(), QStringList{u"爱丽丝的照片"_s});
        QVERIFY(bob.memberNamed(u"鲍勃"_s).value(u"isMe"_s).toBool());
    }

    void rejectAndWithdrawWithThreeMembers() {
        Team t(true);
        Device &alice = *t.alice, &bob = *t.bob, &carol = *t.carol;
        t.apply(bob);
        t.apply(carol);
        QCOMPARE(alice.state.team().pendingRequestCount, 2);
        QCOMPARE(alice.screen.pendingRequests().size(), 2);

        // Carol's request, whichever row it is.
        const QVariantList rows = alice.screen.pendingRequests();
        // The row order is not fixed, so Carol's id is chosen by the nickname in the first row.
        const QString carolsRequest = rows.at(0).toMap().value(u"nickname"_s) == u"卡罗"_s
                                          ? alice.requestId(0)
                                          : alice.requestId(1);
        alice.act([&](TeamSharingController &s) { s.rejectRequest(carolsRequest); });
        QCOMPARE(alice.toast(), u"已拒绝申请"_s);
        QCOMPARE(alice.screen.pendingRequests().size(), 1);
        QCOMPARE(alice.screen.pendingRequests().first().toMap().value(u"nickname"_s).toString(),
                 u"鲍勃"_s);
        // Carol reloads: her request is gone and she stays in her own space.
        carol.refresh();
        QVERIFY(!carol.screen.hasMyPendingRequest());
        QVERIFY(!carol.screen.inExternalTeam());

        // Bob withdraws his own request by the id the screen keeps for it.
        bob.act([&](TeamSharingController &s) { s.cancelMyRequest(s.myPendingRequestId()); });
        QCOMPARE(bob.toast(), u"已撤回申请"_s);
        QVERIFY(!bob.screen.hasMyPendingRequest());
        alice.refresh();
        QVERIFY(alice.screen.pendingRequests().isEmpty());
        QCOMPARE(alice.state.team().pendingRequestCount, 0);
        // Only Alice is a member: neither applicant joined.
        QCOMPARE(alice.screen.members().size(), 1);
    }

    void removalAndLeavingRestoreTheOwnSpace() {
        Team t(true);
        Device &alice = *t.alice, &bob = *t.bob, &carol = *t.carol;
        // Each applicant is approved before the next applies, so requestId() with index 0 always
        // names the one pending row.
        for (Device *d : {&bob, &carol}) {
            t.apply(*d);
            alice.act([&](TeamSharingController &s) { s.approveRequest(alice.requestId()); });
            d->refresh();
            QVERIFY(d->screen.inExternalTeam());
        }
        QCOMPARE(alice.screen.members().size(), 3);

        alice.act([&](TeamSharingController &s) {
            // The member id is looked up by nickname from the screen's own rows.
            s.removeMember(alice.memberNamed(u"鲍勃"_s).value(u"id"_s).toString());
        });
        QCOMPARE(alice.toast(), u"已移除成员"_s);
        QCOMPARE(alice.screen.members().size(), 2);
        QVERIFY(alice.memberNamed(u"鲍勃"_s).isEmpty());
        bob.refresh();
        QVERIFY(!bob.screen.inExternalTeam());
        QCOMPARE(bob.photoTitles(), QStringList{u"鲍勃的照片"_s});

        // The toast comes only once the photos and the storage figures of the
        // own space are in.
        QCOMPARE(carol.photoTitles(), QStringList{u"爱丽丝的照片"_s});
        // The used bytes while Carol sees Alice's space, for comparison after she leaves.
        const qint64 sharedBytes = carol.state.storage().usedBytes;
        QStringList photosAtToast;
        qint64 bytesAtToast = -1;
        // The lambda captures what Carol's state holds at the moment the toast changes.
        connect(&carol.state, &AppState::toastMessageChanged, this, [&] {
            photosAtToast = carol.photoTitles();
            bytesAtToast = carol.state.storage().usedBytes;
        });
        QSignalSpy storageLoads(&carol.state, &AppState::storageChanged);
        carol.act([](TeamSharingController &s) { s.leaveTeam(); });
        QCOMPARE(carol.toast(), u"已恢复个人空间"_s);
        QVERIFY(!carol.screen.inExternalTeam());
        QCOMPARE(photosAtToast, QStringList{u"卡罗的照片"_s});
        // Leaving loads storage exactly once.
        QCOMPARE(storageLoads.count(), 1);
        QCOMPARE(bytesAtToast, carol.state.storage().usedBytes);
        // The figure differs from the shared one because each space holds a photo of another size.
        QVERIFY(bytesAtToast != sharedBytes);
        // The member's space name is back to Carol's own.
        QCOMPARE(carol.state.member()->tenantName, u"卡罗的空间"_s);
        alice.refresh();
        QCOMPARE(alice.screen.members().size(), 1);
    }

    void resetRefusesTheOldCode() {
        Team t;
        Device &alice = *t.alice, &bob = *t.bob;
        const QString oldCode = alice.code();
        alice.act([](TeamSharingController &s) { s.resetTeamCode(); });
        QCOMPARE(alice.toast(), u"团队码已更新"_s);
        QVERIFY(alice.code() != oldCode);
        // The screen shows the new code formatted the same way as the static formatter.
        QCOMPARE(alice.screen.formattedTeamCode(),
                 TeamSharingController::formatTeamCode(alice.code()));

        // A snapshot of Bob's team, compared after the refused join.
        const TeamInfo before = bob.state.team();
        bob.act([&](TeamSharingController &s) { s.submitJoinTeam(oldCode); });
        QCOMPARE(bob.toast(), u"团队码无效，请核对后重试"_s);
        // The refused join leaves Bob's team exactly as it was.
        QCOMPARE(bob.state.team(), before);

        // The new code is accepted.
        bob.act([&](TeamSharingController &s) { s.submitJoinTeam(alice.code()); });
        QCOMPARE(bob.toast(), u"已提交申请，等待审核"_s);
    }

    void failedApprovalKeepsTheRequest() {
        Team t;
        Device &alice = *t.alice, &bob = *t.bob;
        t.apply(bob);
        const QString request = alice.requestId();
        // Bob withdraws behind the owner's back; her list still shows him.
        await(t.service.client().cancelTeamRequest(*bob.state.token(),
                                                   bob.state.team().myPendingRequest->id));
        // A snapshot of what Alice's screen shows before the approval fails.
        const TeamInfo shown = alice.state.team();
        alice.act([&](TeamSharingController &s) { s.approveRequest(request); });
        QCOMPARE(alice.toast(), u"入队申请不存在或已处理"_s);
        // The failed approval changes nothing, and the row of the withdrawn request stays.
        QCOMPARE(alice.state.team(), shown);
        QCOMPARE(alice.requestId(), request);
        // This failure does not end Alice's session.
        QVERIFY(alice.state.isSignedIn());
    }

    void overlappingActionsKeepBusyUntilTheLast() {
        Team t(true);
        Device &alice = *t.alice, &bob = *t.bob, &carol = *t.carol;
        t.apply(bob);
        // Bob is approved first, so he is a member that the removal below can target.
        alice.act([&](TeamSharingController &s) { s.approveRequest(alice.requestId()); });
        // Carol applies after that, so Alice's one pending row is Carol's.
        t.apply(carol);

        // "移除" stays available while an approval runs.
        QSignalSpy busy(&alice.screen, &TeamSharingController::busyChanged);
        QSignalSpy finished(&alice.screen, &TeamSharingController::actionFinished);
        // Both actions start without waiting for each other.
        alice.screen.approveRequest(alice.requestId());
        alice.screen.removeMember(alice.memberNamed(u"鲍勃"_s).value(u"id"_s).toString());
        QVERIFY(alice.screen.busy());
        // Waits until both have signalled their finish.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 10000);
        QVERIFY(!alice.screen.busy());
        QCOMPARE(busy.count(), 2); // on once, off once: never off in between
    }

    void copyPutsTheStoredCode() {
        Team t;
        Device &alice = *t.alice;
        // Clearing first means stale clipboard text cannot pass the check.
        QGuiApplication::clipboard()->clear();
        alice.screen.copyTeamCode();
        QCOMPARE(QGuiApplication::clipboard()->text(), alice.code());
        // The clipboard gets the stored code without the space the formatted code shows.
        QVERIFY(!QGuiApplication::clipboard()->text().contains(u' '));
        QCOMPARE(alice.toast(), u"团队码已复制"_s);
    }

    void aReplyForAnEndedSessionIsDropped() {
        Team t;
        Device &alice = *t.alice, &bob = *t.bob;
        t.apply(bob);
        QSignalSpy finished(&alice.screen, &TeamSharingController::actionFinished);
        // The session ends while the approval is still waiting for the service.
        alice.screen.approveRequest(alice.requestId());
        alice.state.clearSession();
        // The action still finishes and clears busy.
        QVERIFY(finished.wait(10000));
        QVERIFY(!alice.screen.busy());
        // The late reply is not applied: the team stays empty and no toast is shown.
        QCOMPARE(alice.state.team(), TeamInfo::empty());
        QVERIFY(alice.toast().isEmpty());
    }

    void leavingFinishesAfterTheScreenCloses() {
        Team t;
        Device &alice = *t.alice, &bob = *t.bob;
        t.apply(bob);
        alice.act([&](TeamSharingController &s) { s.approveRequest(alice.requestId()); });
        bob.refresh();
        // A second screen on Bob's state, separate from the one inside his device.
        auto screen = std::make_unique<TeamSharingController>();
        screen->setAppState(&bob.state);
        screen->leaveTeam();
        screen.reset(); // the member went back before the reply came
        // The leave still runs to its end through Bob's state after the screen that started it is
        // gone.
        QTRY_COMPARE_WITH_TIMEOUT(bob.toast(), u"已恢复个人空间"_s, 10000);
        QVERIFY(!bob.state.team().inExternalTeam);
        QCOMPARE(bob.photoTitles(), QStringList{u"鲍勃的照片"_s});
    }
};

// QTEST_MAIN builds the application object the clipboard needs, then runs every slot in turn.
QTEST_MAIN(TestTeamScreens)

#include "tst_team_screens.moc"
