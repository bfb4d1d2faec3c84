// Sessions, the member query, profile and password, stored secrets, the
// add-account command and demo seeding, end to end through the client.

#include "ServiceFixture.h"

#include "devservice/Context.h"
#include "devservice/DemoSeed.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>

using namespace quillory;
using namespace quillory::test;
using namespace Qt::StringLiterals;

// Each test builds its own ServiceFixture, so every case starts from an empty data folder and a
// fresh clock.
class TestDevServiceAccounts : public QObject {
    Q_OBJECT

private slots:
    void signInMatchesAccountsUpperCased_data();
    void signInMatchesAccountsUpperCased();
    void signInReturnsTokenExpiryAndMember();
    void memberQueryReturnsMemberAndTenant();
    void signOutRevokesOnlyThatToken();
    void tokensExpire();
    void unusableTokensGetAuthRefusals_data();
    void unusableTokensGetAuthRefusals();
    void passwordChangeChecksStoresAndReissues();
    void profileUpdateRenamesTheSpace();
    void secretsAreStoredOnlyAsHashes();
    void addAccountCommandReadsThePasswordFromStdin();
    void demoSeedingIsCompleteAndIdempotent();
    void demoSeedingLeavesOneApplicationWaiting();
};

void TestDevServiceAccounts::signInMatchesAccountsUpperCased_data() {
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    // The account is trimmed and compared without regard to case, so even the padded row ending in
    // a newline signs in as ALICE. The password must match exactly, case included.
    QTest::newRow("as stored") << u"ALICE"_s << u"secret-1"_s << true;
    QTest::newRow("lower case") << u"alice"_s << u"secret-1"_s << true;
    QTest::newRow("padded mixed case") << u"  aLiCe \n"_s << u"secret-1"_s << true;
    QTest::newRow("wrong password") << u"ALICE"_s << u"secret-2"_s << false;
    QTest::newRow("password in other case") << u"ALICE"_s << u"SECRET-1"_s << false;
    QTest::newRow("unknown account") << u"BOB"_s << u"secret-1"_s << false;
    // Empty account and password get the same INVALID_CREDENTIALS refusal as a wrong password, not
    // a separate error.
    QTest::newRow("empty") << QString() << QString() << false;
}

void TestDevServiceAccounts::signInMatchesAccountsUpperCased() {
    QFETCH(QString, account);
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    ServiceFixture f;
    // Added in lower case, the account is stored and reported as ALICE.
    f.addAccount(u"alice"_s);
    if (accepted) {
        const LoginResponse r = await(f.client().login(account, password));
        QVERIFY(!r.token.isEmpty());
        QCOMPARE(r.member.appAccount, u"ALICE"_s);
    } else {
        // A plain refusal, not an expired session: the client must not sign out.
        QUILLORY_EXPECT_REFUSAL(f.client().login(account, password), "INVALID_CREDENTIALS", 400);
    }
}

void TestDevServiceAccounts::signInReturnsTokenExpiryAndMember() {
    // With a two-hour lifetime and a clock that does not move during the test, expiresAt must come
    // out exactly 7200 seconds after the reading taken below.
    ServiceFixture f([](dev::ServiceConfig &c) { c.tokenLifetime = std::chrono::hours(2); });
    const qint64 id = f.addAccount(u"alice"_s, u"secret-1"_s, u"小艾"_s, u"小艾的相册"_s);
    // Read from the service's own clock, which is the fixture's frozen time, so the expected
    // expiry is exact to the second.
    const QDateTime before = f.service().context().now();
    const LoginResponse r = await(f.client().login(u"ALICE"_s, u"secret-1"_s));

    // 32 bytes are 256 bits, and 256 / 6 rounded up is 43 base64url characters with no padding.
    QCOMPARE(r.token.size(), 43); // 32 random bytes, base64url
    QVERIFY(r.expiresAt.has_value());
    const QDateTime expires = QDateTime::fromString(*r.expiresAt, Qt::ISODate);
    QCOMPARE(expires.toSecsSinceEpoch(), before.addSecs(2 * 3600).toSecsSinceEpoch());

    const Member &m = r.member;
    // The id is the number addAccount returned, sent as a string.
    QCOMPARE(m.id, QString::number(id));
    QCOMPARE(m.username, u"ALICE"_s);
    QCOMPARE(m.appAccount, u"ALICE"_s);
    QCOMPARE(m.nickname, u"小艾"_s);
    QVERIFY(m.tenantId.has_value() && !m.tenantId->isEmpty());
    QCOMPARE(m.tenantName, u"小艾的相册"_s);
    // The account whose space addAccount created is that space's owner.
    QCOMPARE(m.role, u"owner"_s);
    QCOMPARE(m.isOwner, true);
    QCOMPARE(m.wechatBound, false);
    QCOMPARE(m.passwordSet, true);
    // No watermark names yet, so no active one.
    QVERIFY(!m.activeWatermarkNameId.has_value());

    // Two sign-ins give two different sessions.
    QVERIFY(f.signIn(u"alice"_s) != r.token);
}

void TestDevServiceAccounts::memberQueryReturnsMemberAndTenant() {
    ServiceFixture f;
    f.addAccount(u"alice"_s);
    const LoginResponse login = await(f.client().login(u"ALICE"_s, u"secret-1"_s));
    const MeResponse me = await(f.client().fetchMe(login.token));
    // fetchMe must return the same member as login, and its tenant must match the member's tenant
    // id and name.
    QCOMPARE(me.member, login.member);
    QVERIFY(me.tenant.has_value());
    QCOMPARE(me.tenant->id, me.member.tenantId);
    QCOMPARE(me.tenant->name, me.member.tenantName);
    QVERIFY(me.tenant->teamCode.has_value());
}

void TestDevServiceAccounts::signOutRevokesOnlyThatToken() {
    ServiceFixture f;
    f.addAccount(u"alice"_s);
    const QString phone = f.signIn(u"alice"_s);
    const QString tablet = f.signIn(u"alice"_s);
    // Each sign-in is its own session, and logging out revokes only the phone's.
    await(f.client().logout(phone));
    QUILLORY_EXPECT_REFUSAL(f.client().fetchMe(phone), "AUTH_REVOKED", 401);
    // A second logout with the revoked token is itself refused as AUTH_REVOKED.
    QUILLORY_EXPECT_REFUSAL(f.client().logout(phone), "AUTH_REVOKED", 401);
    QCOMPARE(await(f.client().fetchMe(tablet)).member.appAccount, u"ALICE"_s);
}

void TestDevServiceAccounts::tokensExpire() {
    ServiceFixture f([](dev::ServiceConfig &c) { c.tokenLifetime = std::chrono::hours(1); });
    f.addAccount(u"alice"_s);
    const QString token = f.signIn(u"alice"_s);
    // With a one-hour lifetime the token still works 3599 seconds after sign-in and is expired at
    // exactly 3600.
    f.advanceClock(3600 - 1);
    QVERIFY(await(f.client().fetchMe(token)).member.id.has_value());
    f.advanceClock(1);
    QUILLORY_EXPECT_REFUSAL(f.client().fetchMe(token), "AUTH_EXPIRED", 401);
    // Photos reports the expiry with the same code as the member query.
    QUILLORY_EXPECT_REFUSAL(f.client().fetchPhotos(token), "AUTH_EXPIRED", 401);
    // The upload reads its own replies; the 401 status is what ends the session.
    const auto upload = refusalOf(f.client().uploadPhoto(token, makeJpeg(8, 8), u"a.jpg"_s, {}));
    QVERIFY(upload && upload->statusCode == 401 && upload->isSessionExpired());
}

void TestDevServiceAccounts::unusableTokensGetAuthRefusals_data() {
    QTest::addColumn<QByteArray>("authorization");
    QTest::addColumn<QString>("code");
    // Every row is a 401 with ok false. Only a missing header gives AUTH_REQUIRED; any malformed,
    // foreign-scheme or unknown bearer gives AUTH_INVALID.
    QTest::newRow("no header") << QByteArray() << u"AUTH_REQUIRED"_s;
    QTest::newRow("unknown token")
        << QByteArray("Bearer AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA") << u"AUTH_INVALID"_s;
    QTest::newRow("other scheme") << QByteArray("Basic YWxpY2U6c2VjcmV0") << u"AUTH_INVALID"_s;
    QTest::newRow("bearer without token") << QByteArray("Bearer ") << u"AUTH_INVALID"_s;
    // The explicit length of 10 takes "Bearer " (7 bytes) plus the three raw bytes.
    QTest::newRow("binary junk") << QByteArray("Bearer \x01\xff\xfe", 10) << u"AUTH_INVALID"_s;
}

void TestDevServiceAccounts::unusableTokensGetAuthRefusals() {
    QFETCH(QByteArray, authorization);
    QFETCH(QString, code);
    ServiceFixture f;
    f.addAccount(u"alice"_s);
    // A bare QNetworkAccessManager sends the header exactly as the row gives it, with no help from
    // APIClient.
    QNetworkAccessManager network;
    // The same refusal must hold on each of the four endpoints.
    for (const char *path : {"/api/me", "/api/photos", "/api/team", "/api/storage"}) {
        QNetworkRequest request(QUrl(f.baseUrl() + QLatin1StringView(path)));
        if (!authorization.isEmpty())
            request.setRawHeader("Authorization", authorization);
        QNetworkReply *reply = network.get(request);
        QSignalSpy done(reply, &QNetworkReply::finished);
        // wait runs the event loop until the service answers, or fails after its default timeout.
        QVERIFY(done.wait());
        const QJsonObject json = QJsonDocument::fromJson(reply->readAll()).object();
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 401);
        // toBool(true) makes a missing ok field fail the check, since it would read as true.
        QCOMPARE(json.value(u"ok"_s).toBool(true), false);
        QCOMPARE(json.value(u"code"_s).toString(), code);
        reply->deleteLater();
    }
}

void TestDevServiceAccounts::passwordChangeChecksStoresAndReissues() {
    ServiceFixture f;
    f.addAccount(u"alice"_s, u"old-pass"_s);
    const QString token = f.signIn(u"alice"_s, u"old-pass"_s);

    // A wrong current password is an ordinary refusal and ends nothing.
    QUILLORY_EXPECT_REFUSAL(f.client().changePassword(token, u"not-it"_s, u"new-pass"_s),
                            "WRONG_PASSWORD", 400);
    // "12345" is refused as too short, and neither refusal ends the session, as the next check
    // shows.
    QUILLORY_EXPECT_REFUSAL(f.client().changePassword(token, u"old-pass"_s, u"12345"_s),
                            "PASSWORD_TOO_SHORT", 400);
    QVERIFY(await(f.client().fetchMe(token)).member.id.has_value());

    // A successful change returns a new token, its expiry and the member. The old token is then
    // revoked, the old password refused and the new one accepted.
    const PasswordChangeResponse r =
        await(f.client().changePassword(token, u"old-pass"_s, u"new-pass"_s));
    QVERIFY(r.token.has_value() && !r.token->isEmpty() && *r.token != token);
    QVERIFY(r.expiresAt.has_value());
    QVERIFY(r.member.has_value());
    QCOMPARE(r.member->appAccount, u"ALICE"_s);

    QUILLORY_EXPECT_REFUSAL(f.client().fetchMe(token), "AUTH_REVOKED", 401);
    QCOMPARE(await(f.client().fetchMe(*r.token)).member.appAccount, u"ALICE"_s);
    QUILLORY_EXPECT_REFUSAL(f.client().login(u"ALICE"_s, u"old-pass"_s), "INVALID_CREDENTIALS",
                            400);
    QVERIFY(!f.signIn(u"ALICE"_s, u"new-pass"_s).isEmpty());
}

void TestDevServiceAccounts::profileUpdateRenamesTheSpace() {
    ServiceFixture f;
    f.addAccount(u"alice"_s);
    const QString token = f.signIn(u"alice"_s);
    // The name is trimmed before it is saved. It then shows in the reply's member and tenant, and
    // in later member and photo queries.
    const MeResponse r = await(f.client().updateProfile(token, u"  家庭相册 "_s));
    QCOMPARE(r.member.tenantName, u"家庭相册"_s);
    QVERIFY(r.tenant.has_value());
    QCOMPARE(r.tenant->name, u"家庭相册"_s);
    QCOMPARE(await(f.client().fetchMe(token)).tenant->name, u"家庭相册"_s);
    QCOMPARE(await(f.client().fetchPhotos(token)).tenant->name, u"家庭相册"_s);

    // A name of only whitespace is refused, and so is one of 31 characters.
    QUILLORY_EXPECT_REFUSAL(f.client().updateProfile(token, u" \n "_s), "INVALID_SPACE_NAME", 400);
    QUILLORY_EXPECT_REFUSAL(f.client().updateProfile(token, QString(31, u'名')),
                            "INVALID_SPACE_NAME", 400);
    // Neither refusal changed the stored name.
    QCOMPARE(await(f.client().fetchMe(token)).tenant->name, u"家庭相册"_s);
}

void TestDevServiceAccounts::secretsAreStoredOnlyAsHashes() {
    ServiceFixture f;
    f.addAccount(u"alice"_s, u"plain-text-pw"_s);
    const QString token = f.signIn(u"alice"_s, u"plain-text-pw"_s);

    QFile file(f.dataDir() + u"/quillory.sqlite"_s);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray mainFile = file.readAll();
    QFile wal(f.dataDir() + u"/quillory.sqlite-wal"_s);
    // If the write-ahead log cannot be opened, it counts as empty.
    const QByteArray walFile = wal.open(QIODevice::ReadOnly) ? wal.readAll() : QByteArray();
    for (const QByteArray &bytes : {mainFile, walFile}) {
        // Neither the password nor the session token may appear in either file as Latin-1 bytes.
        QVERIFY(!bytes.contains("plain-text-pw"));
        QVERIFY(!bytes.contains(token.toLatin1()));
    }

    {
        // Opened under its own connection name, inspect, so it does not touch the default
        // connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"inspect"_s);
        db.setDatabaseName(f.dataDir() + u"/quillory.sqlite"_s);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(u"SELECT password_salt, password_hash, password_iterations FROM members"_s));
        QVERIFY(q.next());
        // Each member row holds a 16-byte salt and a 32-byte hash.
        QCOMPARE(q.value(0).toByteArray().size(), 16);
        QCOMPARE(q.value(1).toByteArray().size(), 32);
        QCOMPARE(q.value(2).toInt(), 1000); // the fixture's setting
        QVERIFY(q.exec(u"SELECT token_digest FROM sessions"_s));
        QVERIFY(q.next());
        // The session row holds the SHA-256 of the token's bytes, not the token itself.
        QCOMPARE(q.value(0).toByteArray(),
                 QCryptographicHash::hash(token.toLatin1(), QCryptographicHash::Sha256));
    }
    // Removing the connection after the block means db and q, which still use it, are already
    // destroyed.
    QSqlDatabase::removeDatabase(u"inspect"_s);
}

void TestDevServiceAccounts::addAccountCommandReadsThePasswordFromStdin() {
    ServiceFixture f;
    // The devservice binary's add-account command runs as a separate process on the data folder
    // the fixture's service is using.
    const QString program =
        QStringLiteral(QUILLORY_BINARY_DIR) + u"/devservice/quillory-devservice"_s;
    // run returns the exit code, -1 if the process did not exit normally, or -2 if the typed
    // password shows up anywhere in its output.
    const auto run = [&](const QString &account, const QByteArray &stdinText) {
        QProcess p;
        p.start(program, {u"add-account"_s, u"--data"_s, f.dataDir(), account, u"--nickname"_s,
                          u"卡罗"_s, u"--space"_s, u"卡罗的空间"_s});
        p.write(stdinText);
        p.closeWriteChannel();
        p.waitForFinished(60'000);
        // The password never shows up in what the command prints.
        const QByteArray printed = p.readAllStandardOutput() + p.readAllStandardError();
        if (printed.contains("typed-pass"))
            return -2;
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    QCOMPARE(run(u"carol"_s, "typed-pass\n"), 0);
    // CAROL is refused as a duplicate of carol, because accounts are compared after upper-casing.
    QCOMPARE(run(u"CAROL"_s, "typed-pass\n"), 1); // exists
    QCOMPARE(run(u"dave"_s, "short\n"), 1);       // under 6 characters

    // The account written by the separate process can sign in through the running service, with
    // the nickname and space name given on the command line.
    const LoginResponse r = await(f.client().login(u"CAROL"_s, u"typed-pass"_s));
    QCOMPARE(r.member.nickname, u"卡罗"_s);
    QCOMPARE(r.member.tenantName, u"卡罗的空间"_s);
    // dave was never created, so signing in is refused like any unknown account.
    QUILLORY_EXPECT_REFUSAL(f.client().login(u"DAVE"_s, u"short"_s), "INVALID_CREDENTIALS", 400);
}

void TestDevServiceAccounts::demoSeedingIsCompleteAndIdempotent() {
    ServiceFixture f;
    // With a demo password given and no partner password, both accounts are created and only the
    // partner gets a generated 12-character password.
    const dev::DemoSeedResult first = dev::seedDemo(f.service().context(), u"demo-pass"_s, {});
    QVERIFY(first.demoCreated && first.partnerCreated);
    QVERIFY(first.generatedDemoPassword.isEmpty()); // it was given
    QCOMPARE(first.generatedPartnerPassword.size(), 12);

    // A second run creates nothing and generates no password, so seeding can be repeated on the
    // same data.
    const dev::DemoSeedResult second = dev::seedDemo(f.service().context(), u"demo-pass"_s, {});
    QVERIFY(!second.demoCreated && !second.partnerCreated);
    QVERIFY(second.generatedPartnerPassword.isEmpty());

    const QString token = f.signIn(u"demo"_s, u"demo-pass"_s);
    QVERIFY(!f.signIn(u"partner"_s, first.generatedPartnerPassword).isEmpty());

    // The seeded library must have 12 photos, two or three albums, at least two uncategorised
    // photos, at least three purchase months, and at least ten notes. It must also have both
    // orientations and at least six distinct pixel sizes.
    const PhotosListResponse list = await(f.client().fetchPhotos(token));
    QCOMPARE(list.photos.size(), 12);
    QSet<QString> albums, months;
    int uncategorised = 0, withNotes = 0, portrait = 0, landscape = 0;
    QSet<QString> sizes;
    for (const PhotoItem &p : list.photos) {
        if (p.album.isEmpty())
            ++uncategorised;
        else
            albums.insert(p.album);
        // left(7) of a yyyy-MM-dd date is its year and month, e.g. 2026-05.
        months.insert(p.purchaseDate.left(7));
        withNotes += p.note.isEmpty() ? 0 : 1;
        // Each photo URL is fetched without a token and must decode as a JPEG.
        const QImage image = QImage::fromData(f.download(p.url).body, "JPEG");
        QVERIFY(!image.isNull());
        sizes.insert(u"%1x%2"_s.arg(image.width()).arg(image.height()));
        (image.height() > image.width() ? portrait : landscape) += 1;
    }
    QVERIFY(albums.size() >= 2 && albums.size() <= 3);
    QVERIFY(uncategorised >= 2);
    QVERIFY(months.size() >= 3);
    QVERIFY(withNotes >= 10);
    QVERIFY(portrait >= 2 && landscape >= 2);
    QVERIFY(sizes.size() >= 6);

    const WatermarkNamesResponse names = await(f.client().fetchWatermarkNames(token));
    // Two watermark names are seeded, and one of them is active.
    QCOMPARE(names.names.size(), 2);
    QVERIFY(names.activeId.has_value());
}

void TestDevServiceAccounts::demoSeedingLeavesOneApplicationWaiting() {
    ServiceFixture f;
    // With both passwords given, seeding also creates a visitor with a generated 12-character
    // password, and the partner gets none generated.
    const dev::DemoSeedResult first =
        dev::seedDemo(f.service().context(), u"demo-pass"_s, u"partner-pass"_s, {});
    QVERIFY(first.visitorCreated);
    QVERIFY(first.generatedPartnerPassword.isEmpty());
    QCOMPARE(first.generatedVisitorPassword.size(), 12);
    const dev::DemoSeedResult again =
        dev::seedDemo(f.service().context(), u"demo-pass"_s, u"partner-pass"_s, {});
    // The repeat run creates no second visitor and generates no password.
    QVERIFY(!again.visitorCreated && again.generatedVisitorPassword.isEmpty());

    // The owner sees one application (not two after the second seeding)...
    const QString demo = f.signIn(u"demo"_s, u"demo-pass"_s);
    // The owner's team has one pending application, from 小禾, and one member.
    const TeamInfo team = *await(f.client().fetchTeam(demo)).team;
    QCOMPARE(team.pendingRequestCount, 1);
    QCOMPARE(team.pendingRequests.size(), 1);
    QCOMPARE(team.pendingRequests.first().nickname, u"小禾"_s);
    QCOMPARE(team.members.size(), 1);

    // ...the visitor sees it as its own, waiting...
    const QString visitor = f.signIn(u"visitor"_s, first.generatedVisitorPassword);
    const TeamInfo visitorTeam = *await(f.client().fetchTeam(visitor)).team;
    // The visitor is not in another team yet, and its pending request names the space 青檀的照片夹.
    QVERIFY(!visitorTeam.inExternalTeam);
    QCOMPARE(visitorTeam.myPendingRequest->tenantName, u"青檀的照片夹"_s);

    // ...and the partner is still free to join.
    const QString partner = f.signIn(u"partner"_s, u"partner-pass"_s);
    const TeamInfo partnerTeam = *await(f.client().fetchTeam(partner)).team;
    QVERIFY(!partnerTeam.inExternalTeam && !partnerTeam.myPendingRequest);
    // The partner joins with the demo space's team code, which gives it a pending request and
    // raises the owner's count from 1 to 2.
    const TeamResponse joined = await(f.client().joinTeam(partner, *team.currentSpace->teamCode));
    QVERIFY(joined.team->myPendingRequest.has_value());
    QCOMPARE(await(f.client().fetchTeam(demo)).team->pendingRequestCount, 2);
}

// Runs the test class with a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestDevServiceAccounts)
#include "tst_devservice_accounts.moc"
