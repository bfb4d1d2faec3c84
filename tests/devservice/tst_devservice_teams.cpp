// Team codes, applications, approval, rejection, withdrawal, removal,
// leaving and code reset, with the photo list, storage and upload following
// the member's current space.

#include "ServiceFixture.h"

#include <QRegularExpression>
#include <QSet>

using namespace quillory;
using namespace quillory::test;
using namespace Qt::StringLiterals;

namespace {

// Alice owns a space with one photo; Bob has his own space with one photo.
struct TwoSpaces {
    // The fixture owns the running service and the client. Because it is declared first, it is
    // constructed before the constructor body, which needs it to create accounts and upload
    // photos.
    ServiceFixture f;
    // The session tokens from signIn. Each client call takes one as its first argument and acts as
    // that member.
    QString alice;
    QString bob;
    // The photo each member uploaded into their own space. Its id lets tests reach that photo
    // after membership has moved a member into another space.
    PhotoItem alicePhoto;
    PhotoItem bobPhoto;

    // Accounts are added and signed in before uploading because each upload needs the token. At
    // that point each member is sole owner of their own space, so each photo lands in its owner's
    // space.
    TwoSpaces() {
        f.addAccount(u"alice"_s, QString::fromLatin1(ServiceFixture::kPassword), u"爱丽丝"_s,
                     u"爱丽丝的空间"_s);
        f.addAccount(u"bob"_s, QString::fromLatin1(ServiceFixture::kPassword), u"鲍勃"_s,
                     u"鲍勃的空间"_s);
        alice = f.signIn(u"alice"_s);
        bob = f.signIn(u"bob"_s);
        alicePhoto = *await(f.client().uploadPhoto(alice, makeJpeg(64, 48), u"a.jpg"_s,
                                                   {{u"title"_s, u"爱丽丝的照片"_s}}))
                          .photo;
        bobPhoto = *await(f.client().uploadPhoto(bob, makeJpeg(64, 48), u"b.jpg"_s,
                                                 {{u"title"_s, u"鲍勃的照片"_s}}))
                        .photo;
    }

    APIClient &c() { return f.client(); }
    // Dereferences the optional team without a check. Use it only where the fetch is expected to
    // succeed and carry a team.
    TeamInfo team(const QString &token) { return *await(c().fetchTeam(token)).team; }
    // Reads the code of the token's current space, not the member's own space. After Bob joins
    // Alice, code(bob) gives Alice's code, because Bob's currentSpace is then hers.
    QString code(const QString &token) { return *team(token).currentSpace->teamCode; }

    // Bob applies, Alice approves; returns Alice's reply.
    TeamResponse bobJoinsAlice() {
        const TeamResponse applied = await(c().joinTeam(bob, code(alice)));
        // The request id is taken from Bob's view of his pending application. The approval must be
        // sent with Alice's token, since only the space owner may decide.
        return await(c().approveTeamRequest(alice, applied.team->myPendingRequest->id));
    }
};

// Titles are sorted so comparisons do not depend on the order in which the service lists photos.
QStringList titles(const PhotosListResponse &r) {
    QStringList out;
    for (const PhotoItem &p : r.photos)
        out.append(p.title);
    out.sort();
    return out;
}

} // namespace

class TestDevServiceTeams : public QObject {
    Q_OBJECT

private slots:
    void teamCodesAreSixUnambiguousCharacters();
    void joiningFilesAnApplicationTheOwnerSees();
    void approvalMovesTheApplicantIntoTheOwnersSpace();
    void rejectingAndWithdrawingRemoveTheApplication();
    void removalTakesAccessAway();
    void leavingReturnsToTheOwnSpace();
    void resettingTheCodeKeepsTheMembers();
    void refusals();
};

// The pattern admits A–Z without I, L and O, and digits 2–9 without 0 and 1. The \A and \z anchors
// make it match the whole code, so a trailing newline also fails.
void TestDevServiceTeams::teamCodesAreSixUnambiguousCharacters() {
    ServiceFixture f;
    static const QRegularExpression pattern(u"\\A[A-HJKMNP-Z2-9]{6}\\z"_s);
    QSet<QString> codes;
    for (int i = 0; i < 12; ++i) {
        f.addAccount(u"user%1"_s.arg(i));
        const QString token = f.signIn(u"user%1"_s.arg(i));
        const TeamInfo team = *await(f.client().fetchTeam(token)).team;
        const QString code = *team.currentSpace->teamCode;
        QVERIFY2(pattern.match(code).hasMatch(), qPrintable(code));
        codes.insert(code);
        // The owner alone, marked as owner and as me.
        QCOMPARE(team.members.size(), 1);
        QVERIFY(team.members.front().isOwner && team.members.front().isMe);
        QVERIFY(!team.inExternalTeam);
    }
    // A set of twelve means all twelve codes handed out in this run differed.
    QCOMPARE(codes.size(), 12);
}

void TestDevServiceTeams::joiningFilesAnApplicationTheOwnerSees() {
    TwoSpaces s;
    // Codes are matched trimmed and upper-cased.
    const TeamResponse applied = await(s.c().joinTeam(s.bob, u" "_s + s.code(s.alice).toLower()));
    QVERIFY(applied.member.has_value() && applied.team.has_value());
    QVERIFY(!applied.team->inExternalTeam);
    QVERIFY(applied.team->myPendingRequest.has_value());
    QCOMPARE(applied.team->myPendingRequest->tenantName, u"爱丽丝的空间"_s);
    QCOMPARE(applied.team->myPendingRequest->nickname, u"鲍勃"_s);
    // Applying again to the same space changes nothing.
    const TeamResponse again = await(s.c().joinTeam(s.bob, s.code(s.alice)));
    // An equal id shows the second join returned the existing application rather than filing a
    // duplicate.
    QCOMPARE(again.team->myPendingRequest->id, applied.team->myPendingRequest->id);

    const TeamInfo owner = s.team(s.alice);
    QCOMPARE(owner.pendingRequests.size(), 1);
    // The count is a separate field from the list, so both are checked to agree.
    QCOMPARE(owner.pendingRequestCount, 1);
    QCOMPARE(owner.pendingRequests.front().id, applied.team->myPendingRequest->id);
    QCOMPARE(owner.pendingRequests.front().nickname, u"鲍勃"_s);
    QVERIFY(owner.pendingRequests.front().createdAt.has_value());
    // The owner's member list still holds only Alice until the application is decided.
    QCOMPARE(owner.members.size(), 1);
    // Nothing is shared before approval.
    QCOMPARE(titles(await(s.c().fetchPhotos(s.bob))), QStringList{u"鲍勃的照片"_s});
}

void TestDevServiceTeams::approvalMovesTheApplicantIntoTheOwnersSpace() {
    TwoSpaces s;
    // Taken before approval so Bob's current space can later be compared with Alice's original
    // one.
    const TeamInfo aliceBefore = s.team(s.alice);
    const TeamResponse approved = s.bobJoinsAlice();
    QVERIFY(approved.member.has_value());
    // The approve reply carries the caller's own member record. appAccount reads ALICE although
    // the account was added as "alice".
    QCOMPARE(approved.member->appAccount, u"ALICE"_s);
    const TeamInfo &owner = *approved.team;
    QVERIFY(owner.pendingRequests.isEmpty());
    QCOMPARE(owner.pendingRequestCount, 0);
    QCOMPARE(owner.members.size(), 2);
    // Owner first, applicant second. isMe is relative to the token that asked, so in Alice's reply
    // only Alice has it.
    QCOMPARE(owner.members[0].nickname, u"爱丽丝"_s);
    QVERIFY(owner.members[0].isOwner && owner.members[0].isMe);
    QCOMPARE(owner.members[1].nickname, u"鲍勃"_s);
    QVERIFY(!owner.members[1].isOwner && !owner.members[1].isMe);

    const TeamResponse bobView = await(s.c().fetchTeam(s.bob));
    QVERIFY(bobView.team->inExternalTeam);
    QCOMPARE(bobView.team->currentSpace, aliceBefore.currentSpace);
    QVERIFY(!bobView.team->myPendingRequest.has_value());
    QCOMPARE(bobView.team->members.size(), 2);
    // Bob sees the same order, with the second entry flagged as him.
    QVERIFY(bobView.team->members[1].isMe);
    QCOMPARE(bobView.member->tenantId, aliceBefore.currentSpace->id);
    QCOMPARE(bobView.member->isOwner, false);
    QCOMPARE(await(s.c().fetchMe(s.bob)).tenant->name, u"爱丽丝的空间"_s);

    // The photo list, storage and uploads act on Alice's space now.
    QCOMPARE(titles(await(s.c().fetchPhotos(s.bob))), QStringList{u"爱丽丝的照片"_s});
    // Uploaded with Bob's token, yet the photo then appears in Alice's list.
    await(s.c().uploadPhoto(s.bob, makeJpeg(64, 48), u"c.jpg"_s, {{u"title"_s, u"合影"_s}}));
    QCOMPARE(titles(await(s.c().fetchPhotos(s.alice))),
             (QStringList{u"合影"_s, u"爱丽丝的照片"_s}));
    // Both members read one storage record. The count of 2 is Alice's photo plus the new group
    // photo; Bob's own photo is not counted.
    QCOMPARE(*await(s.c().fetchStorage(s.bob)).storage,
             *await(s.c().fetchStorage(s.alice)).storage);
    QCOMPARE(await(s.c().fetchStorage(s.bob)).storage->photoCount, 2);
    // Bob's own photo is out of reach while he is in the team.
    QUILLORY_EXPECT_REFUSAL(s.c().deletePhoto(s.bob, s.bobPhoto.id), "PHOTO_NOT_FOUND", 404);
}

void TestDevServiceTeams::rejectingAndWithdrawingRemoveTheApplication() {
    TwoSpaces s;
    const QString code = s.code(s.alice);
    const QString first = await(s.c().joinTeam(s.bob, code)).team->myPendingRequest->id;
    // Rejection is sent by the owner. Afterwards Bob has neither a pending request nor a team.
    const TeamResponse rejected = await(s.c().rejectTeamRequest(s.alice, first));
    QVERIFY(rejected.team->pendingRequests.isEmpty());
    QVERIFY(!s.team(s.bob).myPendingRequest.has_value());
    QVERIFY(!s.team(s.bob).inExternalTeam);

    // A rejected applicant may apply again with the same code, which files a fresh request.
    const QString second = await(s.c().joinTeam(s.bob, code)).team->myPendingRequest->id;
    const TeamResponse withdrawn = await(s.c().cancelTeamRequest(s.bob, second));
    QVERIFY(!withdrawn.team->myPendingRequest.has_value());
    QCOMPARE(s.team(s.alice).pendingRequestCount, 0);
    // A decided application cannot be approved afterwards.
    QUILLORY_EXPECT_REFUSAL(s.c().approveTeamRequest(s.alice, second), "TEAM_REQUEST_NOT_FOUND",
                            404);
    // The refused approval added no member.
    QCOMPARE(s.team(s.alice).members.size(), 1);
}

void TestDevServiceTeams::removalTakesAccessAway() {
    TwoSpaces s;
    s.bobJoinsAlice();
    // The member id comes from Bob's own record and is the target of removal.
    const QString bobId = *await(s.c().fetchMe(s.bob)).member.id;
    const TeamResponse r = await(s.c().removeTeamMember(s.alice, bobId));
    QCOMPARE(r.team->members.size(), 1);

    const TeamResponse bobView = await(s.c().fetchTeam(s.bob));
    QVERIFY(!bobView.team->inExternalTeam);
    QCOMPARE(bobView.team->currentSpace->name, u"鲍勃的空间"_s);
    // After removal Bob is again owner of his own space, and its photo list is back.
    QCOMPARE(bobView.member->isOwner, true);
    QCOMPARE(titles(await(s.c().fetchPhotos(s.bob))), QStringList{u"鲍勃的照片"_s});
    // Only the title is supplied. The refusal shows Alice's photo left Bob's reach together with
    // the membership.
    QUILLORY_EXPECT_REFUSAL(s.c().updatePhoto(s.bob, s.alicePhoto.id, u"x"_s, {}, {}, {}, {}, {}),
                            "PHOTO_NOT_FOUND", 404);
    // A second removal finds no such member, because Bob is no longer in the team.
    QUILLORY_EXPECT_REFUSAL(s.c().removeTeamMember(s.alice, bobId), "TEAM_MEMBER_NOT_FOUND", 404);
}

void TestDevServiceTeams::leavingReturnsToTheOwnSpace() {
    TwoSpaces s;
    s.bobJoinsAlice();
    // The id passed to leaveTeam is the space being left, read from Bob's view while he is in it.
    const QString aliceSpace = *s.team(s.bob).currentSpace->id;
    const TeamResponse left = await(s.c().leaveTeam(s.bob, aliceSpace));
    QVERIFY(!left.team->inExternalTeam);
    QCOMPARE(left.team->currentSpace->name, u"鲍勃的空间"_s);
    QCOMPARE(left.member->tenantName, u"鲍勃的空间"_s);
    QCOMPARE(titles(await(s.c().fetchPhotos(s.bob))), QStringList{u"鲍勃的照片"_s});
    QCOMPARE(s.team(s.alice).members.size(), 1);
    // Leaving again is refused, because Bob is back in his own space.
    QUILLORY_EXPECT_REFUSAL(s.c().leaveTeam(s.bob, aliceSpace), "TEAM_NOT_JOINED", 404);
}

void TestDevServiceTeams::resettingTheCodeKeepsTheMembers() {
    TwoSpaces s;
    s.bobJoinsAlice();
    const QString oldCode = s.code(s.alice);
    // The reply is Alice's team with the new code; the membership survives the reset.
    const TeamResponse r = await(s.c().resetTeamCode(s.alice));
    const QString newCode = *r.team->currentSpace->teamCode;
    QVERIFY(newCode != oldCode);
    QCOMPARE(newCode.size(), 6);
    QCOMPARE(r.team->members.size(), 2);
    QVERIFY(s.team(s.bob).inExternalTeam);

    s.f.addAccount(u"carol"_s);
    const QString carol = s.f.signIn(u"carol"_s);
    // The old code no longer resolves to any space, while the new one accepts applications.
    QUILLORY_EXPECT_REFUSAL(s.c().joinTeam(carol, oldCode), "TEAM_NOT_FOUND", 404);
    QVERIFY(await(s.c().joinTeam(carol, newCode)).team->myPendingRequest.has_value());
}

void TestDevServiceTeams::refusals() {
    TwoSpaces s;
    s.f.addAccount(u"carol"_s);
    const QString carol = s.f.signIn(u"carol"_s);
    // Bob files one application to Alice. Carol stays outside, with her own space and code.
    const QString requestId =
        await(s.c().joinTeam(s.bob, s.code(s.alice))).team->myPendingRequest->id;

    // Only the owner of the space decides; nobody else even sees the request.
    QUILLORY_EXPECT_REFUSAL(s.c().approveTeamRequest(carol, requestId), "TEAM_REQUEST_NOT_FOUND",
                            404);
    QUILLORY_EXPECT_REFUSAL(s.c().rejectTeamRequest(carol, requestId), "TEAM_REQUEST_NOT_FOUND",
                            404);
    // The applicant himself cannot approve, and gets the same not-found answer as an outsider.
    QUILLORY_EXPECT_REFUSAL(s.c().approveTeamRequest(s.bob, requestId), "TEAM_REQUEST_NOT_FOUND",
                            404);
    // Only the applicant withdraws.
    QUILLORY_EXPECT_REFUSAL(s.c().cancelTeamRequest(s.alice, requestId), "TEAM_REQUEST_NOT_FOUND",
                            404);
    // An id shaped like a path is answered as an unknown request.
    QUILLORY_EXPECT_REFUSAL(s.c().approveTeamRequest(s.alice, u"../1"_s), "TEAM_REQUEST_NOT_FOUND",
                            404);
    // None of the refused calls consumed or altered the pending application.
    QCOMPARE(s.team(s.alice).pendingRequestCount, 1);

    // One application at a time, never to the own space, not while in a team.
    QUILLORY_EXPECT_REFUSAL(s.c().joinTeam(s.bob, s.code(carol)), "TEAM_REQUEST_PENDING", 409);
    QUILLORY_EXPECT_REFUSAL(s.c().joinTeam(carol, s.code(carol)), "TEAM_OWN_SPACE", 400);
    QUILLORY_EXPECT_REFUSAL(s.c().joinTeam(carol, u"ZZZZZZ"_s), "TEAM_NOT_FOUND", 404);
    // A code of only spaces trims to empty and is refused as missing, not as unknown.
    QUILLORY_EXPECT_REFUSAL(s.c().joinTeam(carol, u"  "_s), "TEAM_CODE_REQUIRED", 400);
    await(s.c().approveTeamRequest(s.alice, requestId));
    // Once Bob is a member, even a valid code is refused with a different conflict code.
    QUILLORY_EXPECT_REFUSAL(s.c().joinTeam(s.bob, s.code(carol)), "TEAM_ALREADY_JOINED", 409);

    // Removal is the owner's, and never of oneself.
    const QString bobId = *await(s.c().fetchMe(s.bob)).member.id;
    const QString aliceId = *await(s.c().fetchMe(s.alice)).member.id;
    // Carol owns no team Bob is in, and Bob does not own Alice's space, so both removals find no
    // target.
    QUILLORY_EXPECT_REFUSAL(s.c().removeTeamMember(carol, bobId), "TEAM_MEMBER_NOT_FOUND", 404);
    QUILLORY_EXPECT_REFUSAL(s.c().removeTeamMember(s.bob, aliceId), "TEAM_MEMBER_NOT_FOUND", 404);
    // The owner naming herself gets a 400 rather than a 404.
    QUILLORY_EXPECT_REFUSAL(s.c().removeTeamMember(s.alice, aliceId), "TEAM_REMOVE_SELF", 400);
    // An owner is in her own space, so leaving it is refused just as applying to it is.
    QUILLORY_EXPECT_REFUSAL(s.c().leaveTeam(s.alice, *s.team(s.alice).currentSpace->id),
                            "TEAM_OWN_SPACE", 400);
    // After all the refusals, Bob is still a member of Alice's space.
    QVERIFY(s.team(s.bob).inExternalTeam);
}

QTEST_GUILESS_MAIN(TestDevServiceTeams)
#include "tst_devservice_teams.moc"
