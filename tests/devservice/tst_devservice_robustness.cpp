// Bad input of every kind, concurrent clients, and the loose reply forms of
// --quirks read by the client into the same records as the plain ones.

#include "ServiceFixture.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

using namespace quillory;
using namespace quillory::test;
using namespace Qt::StringLiterals;

class TestDevServiceRobustness : public QObject {
    Q_OBJECT

private slots:
    void malformedRequestsGetEnvelopeRefusals_data();
    void malformedRequestsGetEnvelopeRefusals();
    void unknownRoutesGetEnvelopeRefusals_data();
    void unknownRoutesGetEnvelopeRefusals();
    void oversizedAndUnboundedBodiesAreRefused();
    void concurrentClientsKeepTheDataConsistent();
    void quirksRepliesReadLikePlainOnes();
};

void TestDevServiceRobustness::malformedRequestsGetEnvelopeRefusals_data() {
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");
    // The lambda turns the C-string cells into the column types. The body stays a QByteArray, so
    // raw bytes reach the request unchanged, including the row's invalid UTF-8.
    const auto row = [](const char *name, const char *method, const char *path, QByteArray body,
                        bool signedIn, int status, const char *code) {
        QTest::newRow(name) << QByteArray(method) << QString::fromLatin1(path) << body << signedIn
                            << status << QString::fromLatin1(code);
    };
    row("login, broken json", "POST", "/api/auth/login", R"({"username": )", false, 400,
        "INVALID_JSON");
    // An empty body is treated as broken JSON, not as missing fields.
    row("login, empty body", "POST", "/api/auth/login", {}, false, 400, "INVALID_JSON");
    // JSON that parses but has a field of the wrong type, or lacks a required one, is
    // INVALID_ARGUMENT rather than INVALID_JSON.
    row("login, number account", "POST", "/api/auth/login", R"({"username": 5, "password": "x"})",
        false, 400, "INVALID_ARGUMENT");
    row("login, no password", "POST", "/api/auth/login", R"({"username": "ALICE"})", false, 400,
        "INVALID_ARGUMENT");
    // Bytes inside a string that are not valid UTF-8 make the whole body count as broken JSON.
    row("login, invalid utf-8", "POST", "/api/auth/login", "{\"username\": \"\xff\xfe\"}", false,
        400, "INVALID_JSON");
    // A null where text is expected counts as a wrong type.
    row("profile, null name", "PUT", "/api/me/profile", R"({"tenantName": null})", true, 400,
        "INVALID_ARGUMENT");
    row("password, half the body", "PUT", "/api/me/password", R"({"currentPassword": "x"})", true,
        400, "INVALID_ARGUMENT");
    row("name, object", "POST", "/api/watermark-names", R"({"name": {}})", true, 400,
        "INVALID_ARGUMENT");
    row("select, number id", "PUT", "/api/me/watermark-name", R"({"id": 1})", true, 400,
        "INVALID_ARGUMENT");
    row("join, number code", "POST", "/api/team/join", R"({"teamCode": 123456})", true, 400,
        "INVALID_ARGUMENT");
    row("leave, number id", "POST", "/api/team/leave", R"({"tenantId": 5})", true, 400,
        "INVALID_ARGUMENT");
    // A JSON body where an upload is expected gets its own code, INVALID_UPLOAD.
    row("upload, json body", "POST", "/api/admin/photos", R"({"file": "x"})", true, 400,
        "INVALID_UPLOAD");
    // A stranger learns nothing from validation: authentication comes first.
    row("join, broken json, no token", "POST", "/api/team/join", "{", false, 401, "AUTH_REQUIRED");
}

void TestDevServiceRobustness::malformedRequestsGetEnvelopeRefusals() {
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(bool, signedIn);
    QFETCH(int, status);
    QFETCH(QString, code);
    ServiceFixture f;
    f.addAccount(u"alice"_s);
    // Rows that are not signed in pass an empty token.
    const QString token = signedIn ? f.signIn(u"alice"_s) : QString();
    const auto reply = f.raw(method, path, body, token);
    QCOMPARE(reply.status, status);
    // Every refusal uses the same envelope: ok false, a code and a non-empty message.
    QCOMPARE(reply.json.value(u"ok"_s), QJsonValue(false));
    QCOMPARE(reply.json.value(u"code"_s).toString(), code);
    QVERIFY(!reply.json.value(u"message"_s).toString().isEmpty());
    // Still serving.
    QVERIFY(!f.signIn(u"alice"_s).isEmpty());
}

void TestDevServiceRobustness::unknownRoutesGetEnvelopeRefusals_data() {
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");
    // Paths no route matches get 404 NOT_FOUND. This includes an extra segment after a valid photo
    // path, and the root.
    QTest::newRow("unknown path") << QByteArray("GET") << u"/api/nothing"_s << 404
                                  << u"NOT_FOUND"_s;
    QTest::newRow("extra segment")
        << QByteArray("PUT") << u"/api/admin/photos/1/extra"_s << 404 << u"NOT_FOUND"_s;
    QTest::newRow("root") << QByteArray("GET") << u"/"_s << 404 << u"NOT_FOUND"_s;
    // A path that exists, asked with a method it does not serve, gets 405 instead of 404.
    QTest::newRow("wrong method") << QByteArray("PATCH") << u"/api/me"_s << 405
                                  << u"METHOD_NOT_ALLOWED"_s;
    QTest::newRow("get of a post")
        << QByteArray("GET") << u"/api/team/join"_s << 405 << u"METHOD_NOT_ALLOWED"_s;
}

void TestDevServiceRobustness::unknownRoutesGetEnvelopeRefusals() {
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QString, code);
    ServiceFixture f;
    // No account or token is needed. Sending "{}" as the body means the body is never what gets
    // refused.
    const auto reply = f.raw(method, path, "{}");
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.json.value(u"ok"_s), QJsonValue(false));
    QCOMPARE(reply.json.value(u"code"_s).toString(), code);
}

void TestDevServiceRobustness::oversizedAndUnboundedBodiesAreRefused() {
    ServiceFixture f;
    f.addAccount(u"alice"_s);
    const QString token = f.signIn(u"alice"_s);
    // A profile body of over 100 KiB is refused with 413 and PAYLOAD_TOO_LARGE.
    const QByteArray huge = R"({"tenantName": ")" + QByteArray(100 * 1024, 'x') + R"("})";
    const auto tooLarge = f.raw("PUT", u"/api/me/profile"_s, huge, token);
    QCOMPARE(tooLarge.status, 413);
    QCOMPARE(tooLarge.json.value(u"code"_s).toString(), u"PAYLOAD_TOO_LARGE"_s);

    // A chunked body with no Content-Length is refused with 411, still inside an ok:false
    // envelope.
    const auto chunked =
        f.wire("PUT /api/me/profile HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " +
               token.toLatin1() + "\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n");
    QCOMPARE(chunked.status, 411);
    QCOMPARE(chunked.json.value(u"ok"_s), QJsonValue(false));

    // One header line of 80 KiB makes the request head too large, giving 431.
    const auto bigHead =
        f.wire("GET /api/me HTTP/1.1\r\nX-Filler: " + QByteArray(80 * 1024, 'a') + "\r\n\r\n");
    QCOMPARE(bigHead.status, 431);

    // The profile name is still set and still the default, so none of the refused bodies changed
    // it.
    QVERIFY(await(f.client().fetchMe(token)).tenant->name.has_value());
    QCOMPARE(*await(f.client().fetchMe(token)).member.tenantName, u"ALICE的照片夹"_s);
}

namespace {

// Default texts for uploadAndEdit. Each task gets its own copy as a by-value argument.
struct EditTexts {
    QString fileName = u"a.jpg"_s;
    QString titleKey = u"title"_s;
    QString done = u" done"_s;
    QString album = u"相册"_s;
    QString date = u"2024-01-01"_s;
    QString pattern = u"w%1-%2"_s;
};

// (Texts come in by value: GCC 12 cannot keep string literal arrays in a
// coroutine frame.)
QCoro::Task<int> uploadAndEdit(APIClient &client, QString token, int worker, int rounds,
                               EditTexts texts) {
    // Each worker's image width is 200 + worker × 10, so its files differ in size from other
    // workers'.
    const QByteArray jpeg = makeJpeg(200 + worker * 10, 150);
    for (int i = 0; i < rounds; ++i) {
        // The title is unique per worker and round. For example, worker 2, round 3 gives "w2-3",
        // which the edit turns into "w2-3 done".
        const QString title = texts.pattern.arg(worker).arg(i);
        QMap<QString, QString> fields;
        fields.insert(texts.titleKey, title);
        const PhotoSingleResponse up =
            co_await client.uploadPhoto(token, jpeg, texts.fileName, fields);
        // The edit uses the id from the upload reply and appends " done", which the test later
        // checks on every photo.
        co_await client.updatePhoto(token, up.photo->id, title + texts.done, texts.album,
                                    texts.date, {}, {}, {});
        co_await client.fetchPhotos(token);
    }
    // Each task returns its round count, so the caller can sum finished rounds.
    co_return rounds;
}

} // namespace

void TestDevServiceRobustness::concurrentClientsKeepTheDataConsistent() {
    ServiceFixture f;
    f.addAccount(u"alice"_s);
    constexpr int kWorkers = 6;
    constexpr int kRounds = 4;
    // Each worker gets its own client and its own session token. The clients vector keeps every
    // client alive until all tasks have been awaited.
    std::vector<std::unique_ptr<APIClient>> clients;
    std::vector<QCoro::Task<int>> running;
    for (int w = 0; w < kWorkers; ++w) {
        clients.push_back(std::make_unique<APIClient>(f.baseUrl()));
        // All six tasks are created before any is awaited, so their requests can interleave.
        running.push_back(
            uploadAndEdit(*clients.back(), f.signIn(u"alice"_s), w, kRounds, EditTexts{}));
    }
    int done = 0;
    // Summed over all tasks, the finished rounds must reach 6 × 4 = 24.
    for (auto &task : running)
        done += await(std::move(task));
    QCOMPARE(done, kWorkers * kRounds);

    const QString token = f.signIn(u"alice"_s);
    const PhotosListResponse list = await(f.client().fetchPhotos(token));
    // 24 photos, each ending in " done" and with 24 distinct titles, show that no upload was lost
    // or doubled and no edit landed on the wrong photo.
    QCOMPARE(list.photos.size(), kWorkers * kRounds);
    QSet<QString> titles;
    for (const PhotoItem &p : list.photos) {
        QVERIFY(p.title.endsWith(u" done"_s));
        titles.insert(p.title);
    }
    QCOMPARE(titles.size(), kWorkers * kRounds);
    const QStringList files = QDir(f.dataDir() + u"/files"_s).entryList(QDir::Files);
    // Each photo has two files, so 48 in all. The storage figure must still equal the bytes on
    // disk.
    QCOMPARE(files.size(), 2 * kWorkers * kRounds);
    qint64 onDisk = 0;
    for (const QString &name : files)
        onDisk += QFileInfo(f.dataDir() + u"/files/"_s + name).size();
    QCOMPARE(await(f.client().fetchStorage(token)).storage->usedBytes, onDisk);
}

void TestDevServiceRobustness::quirksRepliesReadLikePlainOnes() {
    ServiceFixture f;
    f.addAccount(u"alice"_s);
    f.addAccount(u"bob"_s);
    f.addAccount(u"carol"_s);
    const QString alice = f.signIn(u"alice"_s);
    const QString bob = f.signIn(u"bob"_s);
    const QString carol = f.signIn(u"carol"_s);
    APIClient &c = f.client();

    // A space with variety: an album and a date, and a photo with neither.
    await(c.uploadPhoto(alice, makeJpeg(64, 48), u"a.jpg"_s,
                        {{u"title"_s, u"有分类"_s},
                         {u"album"_s, u"旅行"_s},
                         {u"purchaseDate"_s, u"2024-05-17"_s},
                         {u"note"_s, u"备注"_s}}));
    await(c.uploadPhoto(alice, makeJpeg(48, 64), u"b.jpg"_s, {}));
    await(c.addWatermarkName(alice, u"甲"_s));
    const QString second = await(c.addWatermarkName(alice, u"乙"_s)).names.back().id;
    await(c.selectWatermarkName(alice, second));
    WatermarkSettings style;
    style.opacity = 0.37;
    style.angle = 0;
    style.contentMode = WatermarkContentMode::Custom;
    style.contentText = u"样片"_s;
    await(c.saveWatermarkSettings(alice, style));
    const QString code = *await(c.fetchTeam(alice)).team->currentSpace->teamCode;
    const QString request = await(c.joinTeam(bob, code)).team->myPendingRequest->id;
    await(c.approveTeamRequest(alice, request));
    await(c.joinTeam(carol, code));

    // Reads the six account views for one token and bundles them into a tuple for comparison.
    const auto readAll = [&](const QString &token) {
        return std::make_tuple(await(c.fetchMe(token)), await(c.fetchPhotos(token)),
                               await(c.fetchStorage(token)), await(c.fetchWatermarkNames(token)),
                               await(c.fetchWatermarkSettings(token)), await(c.fetchTeam(token)));
    };
    // Each account is read once with quirks off and once with them on. The client must turn both
    // wire forms into equal records.
    for (const QString &token : {alice, bob, carol}) {
        f.service().setQuirks(false);
        const auto plain = readAll(token);
        f.service().setQuirks(true);
        const auto loose = readAll(token);
        QCOMPARE(std::get<0>(loose), std::get<0>(plain));
        QCOMPARE(std::get<1>(loose), std::get<1>(plain));
        QCOMPARE(std::get<2>(loose), std::get<2>(plain));
        QCOMPARE(std::get<3>(loose), std::get<3>(plain));
        QCOMPARE(std::get<4>(loose), std::get<4>(plain));
        QCOMPARE(std::get<5>(loose), std::get<5>(plain));
    }

    // The loose forms really are on the wire.
    f.service().setQuirks(true);
    const auto photos = f.raw("GET", u"/api/photos"_s, {}, alice);
    QCOMPARE(photos.json.value(u"ok"_s), QJsonValue(1));
    const QJsonObject photo = photos.json[u"data"_s][u"photos"_s][0].toObject();
    QVERIFY(photo.value(u"_id"_s).isDouble() && !photo.contains(u"id"_s));
    QVERIFY(photo.value(u"fileUrl"_s).toString().startsWith(u"files/"_s));
    QVERIFY(!photo.contains(u"url"_s) && !photo.contains(u"purchaseDate"_s));
    QVERIFY(photo.contains(u"dateText"_s));
    QVERIFY(photo.value(u"sizeBytes"_s).isString());
    const auto storage = f.raw("GET", u"/api/storage"_s, {}, alice);
    QVERIFY(storage.json[u"data"_s][u"storage"_s][u"usedBytes"_s].isString());
    const auto team = f.raw("GET", u"/api/team"_s, {}, alice);
    QVERIFY(!team.json[u"data"_s][u"team"_s].toObject().contains(u"pendingRequestCount"_s));
    QVERIFY(team.json[u"data"_s][u"member"_s][u"isOwner"_s].isDouble());

    // Sign-in and upload replies too.
    const LoginResponse login =
        await(c.login(u"alice"_s, QString::fromLatin1(ServiceFixture::kPassword)));
    QCOMPARE(login.member, await(c.fetchMe(alice)).member);
    const PhotoItem uploaded =
        *await(c.uploadPhoto(alice, makeJpeg(32, 32), u"c.jpg"_s, {{u"title"_s, u"宽松"_s}})).photo;
    QCOMPARE(uploaded.title, u"宽松"_s);
    // Although the loose wire form carries a relative "files/…" path, the client still yields an
    // absolute URL, and the thumbnail downloads.
    QVERIFY(uploaded.url.startsWith(f.baseUrl() + u"/files/"_s));
    QCOMPARE(f.download(uploaded.thumbUrl).status, 200);
}

QTEST_GUILESS_MAIN(TestDevServiceRobustness)
#include "tst_devservice_robustness.moc"
