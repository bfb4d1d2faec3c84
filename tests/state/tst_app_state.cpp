/*
 * Drives AppState through StateFixture against a ScriptedServer that answers by route. It covers
 * session restore, sign-in and sign-out, error and toast handling, the loads behind refreshAll,
 * the watermark choice and the photo list model. Most tests set a token directly with setToken to
 * skip sign-in, run one coroutine to completion with finish or waitForOutcome, then inspect the
 * state and what the server recorded. Delayed replies fix the order in which concurrent answers
 * arrive, so tests can check which answer wins and that replies arriving after clearSession are
 * dropped.
 */
#include "StateFixture.h"
#include "watermark/ExportError.h"

#include <QAbstractItemModelTester>
#include <QJsonDocument>
#include <QSettings>
#include <QSignalSpy>

using namespace quillory;
using namespace Qt::StringLiterals;
using Reply = ScriptedServer::Reply;
using Key = KeychainStore::Key;

namespace {

// The member and tenant here differ from those in kPhotos and kTeam, so a test can tell which
// reply was applied last.
const QByteArray kMe =
    R"({"ok":true,"data":{"member":{"id":"m1","nickname":"阿青","tenantName":"青檀"},"tenant":{"id":"t1","name":"青檀"}}})";
// Four photos whose tenant name differs from kMe's; the albums include a padded duplicate and a
// blank one.
const QByteArray kPhotos =
    R"({"ok":true,"data":{"photos":[{"id":"p1","album":" 旅行"},{"id":"p2","album":"旅行"},{"id":"p3","album":""},{"id":"p4","album":"美食"}],"tenant":{"id":"t1","name":"青檀 2"}}})";
// Two entries are marked default; the first of them, b, is expected to become active.
const QByteArray kNames =
    R"({"ok":true,"data":{"names":[{"id":"a","name":"甲"},{"id":"b","name":"乙","isDefault":true},{"id":"c","name":"丙","isDefault":true}]}})";
// density 70.4 is expected back as 70 and opacity 0.9 as 0.7, with the colour upper-cased.
const QByteArray kSettings =
    R"({"ok":true,"data":{"settings":{"density":70.4,"opacity":0.9,"color":"#abcdef"}}})";
const QByteArray kStorage =
    R"({"ok":true,"data":{"storage":{"usedBytes":2048,"totalBytes":4096,"photoCount":4,"percent":50}}})";
// Carries a member with a different nickname, plus one pending request.
const QByteArray kTeam =
    R"({"ok":true,"data":{"member":{"id":"m1","nickname":"阿青（团队）"},"team":{"pendingRequests":[{"id":"r1"}]}}})";
const QByteArray kLogin =
    R"({"ok":true,"data":{"token":"fresh","member":{"id":"m1","nickname":"阿青"}}})";

// Registers one reply per method and path. Tests override single routes afterwards by registering
// the same key again.
void serveAll(ScriptedServer &s) {
    s.route("GET /api/me", Reply::json(200, kMe));
    s.route("GET /api/photos", Reply::json(200, kPhotos));
    s.route("GET /api/watermark-names", Reply::json(200, kNames));
    s.route("GET /api/watermark-settings", Reply::json(200, kSettings));
    s.route("GET /api/storage", Reply::json(200, kStorage));
    s.route("GET /api/team", Reply::json(200, kTeam));
    s.route("POST /api/auth/login", Reply::json(200, kLogin));
    s.route("POST /api/auth/logout", Reply::json(200, R"({"ok":true})"));
    s.route("PUT /api/me/watermark-name",
            Reply::json(200, R"({"ok":true,"data":{"names":[{"id":"a","name":"甲（服务端）"}]}})"));
}

PhotoItem photo(const QString &id, const QString &album = {}) {
    PhotoItem p;
    p.id = id;
    p.album = album;
    return p;
}

// Waits for the task and requires an ok outcome.
template <class T> void finish(QCoro::Task<T> task) {
    const auto out = waitForOutcome(std::move(task));
    QVERIFY(out.ok());
}

// A 401 whose body has a message but no code, for routes that must report an expired session.
const Reply k401(401, R"({"ok":false,"message":"token invalid"})");

} // namespace

class TestAppState : public QObject {
    Q_OBJECT

private slots:
    // A freshly built state reports a pending restore, holds only defaults and has sent no
    // request.
    void startsAsDeclared() {
        ScriptedServer server;
        StateFixture f(server.baseURL());
        const AppState &s = *f.state;
        QVERIFY(s.isRestoringSession());
        QVERIFY(!s.token() && !s.member() && !s.tenant() && !s.toastMessage());
        QVERIFY(s.photos().isEmpty() && s.watermarkNames().isEmpty());
        QCOMPARE(s.watermarkSettings(), WatermarkSettings::defaults());
        QCOMPARE(s.storage(), StorageInfo::empty());
        QCOMPARE(s.team(), TeamInfo::empty());
        QVERIFY(s.faceIDEnabled());
        QVERIFY(server.requests().isEmpty());
    }

    void restoreWithoutToken_data() {
        QTest::addColumn<bool>("storeEmpty");
        QTest::newRow("no token") << false;
        QTest::newRow("empty token") << true;
    }
    // A missing token and an empty stored token both end the restore without contacting the
    // server.
    void restoreWithoutToken() {
        QFETCH(bool, storeEmpty);
        ScriptedServer server;
        StateFixture f(server.baseURL());
        if (storeEmpty)
            f.store(Key::AuthToken, QString());
        finish(f.state->restoreSession());
        QVERIFY(!f.state->isRestoringSession());
        QVERIFY(!f.state->isSignedIn());
        QVERIFY(server.requests().isEmpty());
    }

    void restoreWithValidToken() {
        ScriptedServer server;
        serveAll(server);
        // The reload's own /api/me and /api/team both carry the member; the
        // later answer wins. The team's comes later here, on purpose, so the
        // check below does not depend on which reply the network hands over
        // first.
        server.route("GET /api/team", Reply::json(200, kTeam).delayed(150));
        StateFixture f(server.baseURL());
        f.store(Key::AuthToken, u"saved"_s);
        QSignalSpy restoring(f.state.get(), &AppState::isRestoringSessionChanged);
        finish(f.state->restoreSession());
        // The restoring flag changes once, from true to false, and only after the reload is
        // complete.
        QCOMPARE(restoring.count(), 1);
        QVERIFY(!f.state->isRestoringSession());
        QCOMPARE(f.state->token(), std::optional(u"saved"_s));
        QCOMPARE(server.requests().first().header("Authorization"), "Bearer saved");
        // Everything the reload brings is in place once restoring ends.
        QCOMPARE(f.state->photos().size(), 4);
        QCOMPARE(f.state->tenant()->name, std::optional(u"青檀 2"_s));
        QCOMPARE(f.state->storage().usedBytes, 2048);
        QCOMPARE(f.state->team().pendingRequestCount, 1);
        QCOMPARE(f.state->member()->nickname, std::optional(u"阿青（团队）"_s));
        QCOMPARE(f.state->activeWatermarkNameId(), std::optional(u"b"_s));
        QCOMPARE(f.state->watermarkSettings().density, 70.0);
        QCOMPARE(f.state->watermarkSettings().opacity, 0.7);
        QCOMPARE(f.state->watermarkSettings().color, u"#ABCDEF"_s);
        QCOMPARE(server.count("GET /api/me"), 2); // the check, then the reload's own
    }

    // A 401 on the check clears the stored token but keeps the saved account. It stays quiet: no
    // toast and no reload.
    void restoreWithRejectedToken() {
        ScriptedServer server;
        server.route("GET /api/me", k401);
        StateFixture f(server.baseURL());
        f.store(Key::AuthToken, u"stale"_s);
        f.store(Key::SavedAccount, u"DEMO"_s);
        finish(f.state->restoreSession());
        QVERIFY(!f.state->isRestoringSession());
        QVERIFY(!f.state->token());
        QCOMPARE(f.stored(Key::AuthToken), u"<none>"_s);
        QCOMPARE(f.stored(Key::SavedAccount), u"DEMO"_s);
        QVERIFY(!f.state->toastMessage());
        QCOMPARE(server.requests().size(), 1);
    }

    // An unreachable server leaves the token both in memory and in the store.
    void restoreWithoutNetwork() {
        StateFixture f(u"http://127.0.0.1:1"_s);
        f.store(Key::AuthToken, u"saved"_s);
        finish(f.state->restoreSession());
        QVERIFY(!f.state->isRestoringSession());
        QCOMPARE(f.state->token(), std::optional(u"saved"_s));
        QCOMPARE(f.stored(Key::AuthToken), u"saved"_s);
        QVERIFY(f.state->photos().isEmpty());
        QVERIFY(!f.state->toastMessage());
    }

    void loginNormalisesAndSaves() {
        ScriptedServer server;
        serveAll(server);
        StateFixture f(server.baseURL());
        // The username is trimmed and upper-cased before sending; the password is sent and saved
        // exactly as typed.
        finish(f.state->login(u" demo01\n"_s, u" pass word "_s));
        const QJsonObject sent = QJsonDocument::fromJson(server.requests().first().body).object();
        QCOMPARE(sent.value(u"username"_s).toString(), u"DEMO01"_s);
        QCOMPARE(sent.value(u"password"_s).toString(), u" pass word "_s);
        QCOMPARE(f.state->token(), std::optional(u"fresh"_s));
        QCOMPARE(f.stored(Key::AuthToken), u"fresh"_s);
        QCOMPARE(f.stored(Key::SavedAccount), u"DEMO01"_s);
        QCOMPARE(f.stored(Key::SavedPassword), u" pass word "_s);
        QVERIFY(f.state->lastSessionSaved());
        // A successful login starts the reload, so the photos are present when it finishes.
        QCOMPARE(f.state->photos().size(), 4);
    }

    void loginFailureStoresNothing() {
        ScriptedServer server;
        server.route(
            "POST /api/auth/login",
            Reply::json(400,
                        R"({"ok":false,"code":"INVALID_CREDENTIALS","message":"账号或密码错误"})"));
        StateFixture f(server.baseURL());
        const Failure failure = failureOf(waitForOutcome(f.state->login(u"a"_s, u"b"_s)));
        QCOMPARE(failure.code, u"INVALID_CREDENTIALS"_s);
        QVERIFY(!f.state->token());
        QVERIFY(f.backend->items.isEmpty());
    }

    void loginReportsAnUnsavedSession() {
        ScriptedServer server;
        serveAll(server);
        StateFixture f(server.baseURL());
        // With writes failing, sign-in still succeeds in memory, and lastSessionSaved reports that
        // nothing was stored.
        f.backend->failWrites = true;
        finish(f.state->login(u"a"_s, u"b"_s));
        QVERIFY(f.state->isSignedIn());
        QVERIFY(!f.state->lastSessionSaved());
    }

    void logoutWithoutNetworkStillSignsOut() {
        StateFixture f(u"http://127.0.0.1:1"_s);
        f.state->setToken(u"t"_s);
        f.store(Key::AuthToken, u"t"_s);
        f.store(Key::SavedAccount, u"DEMO"_s);
        f.store(Key::SavedPassword, u"pw"_s);
        f.state->setWatermarkSettings(
            WatermarkSettings{70, 30, 0.5, 10, u"#000000"_s, WatermarkContentMode::None, {}});
        // logout finishes even though its request fails; only the auth token is removed from the
        // store.
        finish(f.state->logout());
        QVERIFY(!f.state->token());
        QCOMPARE(f.stored(Key::AuthToken), u"<none>"_s);
        QCOMPARE(f.stored(Key::SavedAccount), u"DEMO"_s);
        QCOMPARE(f.stored(Key::SavedPassword), u"pw"_s);
        QCOMPARE(f.state->watermarkSettings().density, 70.0); // the style stays
    }

    // Screens see whether there is a session, never the token itself.
    void noTokenForScreens() {
        const QMetaObject &meta = AppState::staticMetaObject;
        // The substring check rejects any property containing token or Token, not just the exact
        // name.
        QCOMPARE(meta.indexOfProperty("token"), -1);
        QVERIFY(meta.indexOfProperty("isSignedIn") >= 0);
        for (int i = 0; i < meta.propertyCount(); ++i)
            QVERIFY2(!QByteArray(meta.property(i).name()).contains("oken"),
                     meta.property(i).name());
    }

    void handleError_data() {
        QTest::addColumn<int>("kind"); // 0 APIError, 1 PlatformError, 2 ExportError
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("signsOut");
        // Expiry is recognised by the exact code AUTH_EXPIRED or by status 401; it then shows the
        // fixed expiry text and signs out.
        QTest::newRow("expired code")
            << 0 << u"AUTH_EXPIRED"_s << 400 << u"x"_s << u"登录已过期，请重新登录"_s << true;
        QTest::newRow("expired status")
            << 0 << u"X"_s << 401 << u"x"_s << u"登录已过期，请重新登录"_s << true;
        // The code match is case-sensitive, so auth_x is an ordinary error that shows its own
        // message.
        QTest::newRow("lower-case auth is no expiry")
            << 0 << u"auth_x"_s << 400 << u"m"_s << u"m"_s << false;
        QTest::newRow("service message")
            << 0 << u"STORAGE_FULL"_s << 400 << u"空间容量不足"_s << u"空间容量不足"_s << false;
        QTest::newRow("platform description")
            << 1 << QString() << 0 << u"未能连接到服务器。"_s << u"未能连接到服务器。"_s << false;
        // A platform error with an empty description shows the fallback passed to handleError.
        QTest::newRow("empty description uses fallback")
            << 1 << QString() << 0 << QString() << u"保存失败"_s << false;
        // An export decode error has its own fixed text and ignores the fallback.
        QTest::newRow("undecodable photo")
            << 2 << QString() << 0 << QString() << u"图片解码失败"_s << false;
    }
    void handleError() {
        QFETCH(int, kind);
        QFETCH(QString, code);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(QString, toast);
        QFETCH(bool, signsOut);
        ScriptedServer server;
        StateFixture f(server.baseURL());
        // A token is set so that signing out can be observed as isSignedIn turning false.
        f.state->setToken(u"t"_s);
        std::exception_ptr error;
        if (kind == 0)
            error = std::make_exception_ptr(APIError(code, message, status));
        else if (kind == 1)
            error =
                std::make_exception_ptr(PlatformError(PlatformError::Kind::Transport, 1, message));
        else
            error = std::make_exception_ptr(
                watermark::ExportError(watermark::ExportError::Kind::Decode));
        f.state->handleError(error, u"保存失败"_s);
        QCOMPARE(f.state->toastMessage(), std::optional(toast));
        QCOMPARE(f.state->isSignedIn(), !signsOut);
    }

    void newerToastReplacesOlder() {
        ScriptedServer server;
        StateFixture f(server.baseURL(), 200ms);
        AppState &s = *f.state;
        // The first toast starts a 200 ms timer; the duration is then raised before a different
        // text replaces it.
        s.showToast(u"一"_s);
        s.setToastDuration(5000ms);
        s.showToast(u"二"_s);
        QCOMPARE(s.toastMessage(), std::optional(u"二"_s));
        QTest::qWait(600); // well past the first toast's 200 ms
        // The first timer has run out while the second text showed, yet that text remains.
        QCOMPARE(s.toastMessage(), std::optional(u"二"_s));
    }

    void sameTextClearsWithTheFirstTimer() {
        ScriptedServer server;
        StateFixture f(server.baseURL(), 200ms);
        AppState &s = *f.state;
        s.showToast(u"已保存"_s);
        s.setToastDuration(60s);
        // Repeating the same text keeps the running 200 ms timer instead of starting a 60 s one,
        // so the toast clears within the wait below.
        s.showToast(u"已保存"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!s.toastMessage(), 3000);
    }

    void toastClearsAfterItsTime() {
        ScriptedServer server;
        StateFixture f(server.baseURL(), 100ms);
        QSignalSpy changes(f.state.get(), &AppState::toastMessageChanged);
        f.state->showToast(u"好"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!f.state->toastMessage(), 3000);
        // One change shows the text and one clears it.
        QCOMPARE(changes.count(), 2);
    }

    void loadPhotosFailures_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("signsOut");
        QTest::newRow("service error")
            << 500 << QByteArray("<html/>") << u"请求失败 (500)"_s << false;
        QTest::newRow("refusal") << 403
                                 << QByteArray(
                                        R"({"ok":false,"code":"FORBIDDEN","message":"无权访问"})")
                                 << u"无权访问"_s << false;
        // A 401 signs out and empties the photo list; the other failures keep the existing photo.
        QTest::newRow("expired") << 401 << QByteArray("{}") << u"登录已过期，请重新登录"_s << true;
    }
    void loadPhotosFailures() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, toast);
        QFETCH(bool, signsOut);
        ScriptedServer server;
        server.route("GET /api/photos", Reply::json(status, body));
        StateFixture f(server.baseURL());
        f.state->setToken(u"t"_s);
        f.state->setPhotos({photo(u"keep"_s)});
        QSignalSpy loading(f.state.get(), &AppState::isLoadingPhotosChanged);
        finish(f.state->loadPhotos());
        // The loading flag goes on and off exactly once, even on failure.
        QCOMPARE(loading.count(), 2);
        QVERIFY(!f.state->isLoadingPhotos());
        QCOMPARE(f.state->toastMessage(), std::optional(toast));
        QCOMPARE(f.state->isSignedIn(), !signsOut);
        QCOMPARE(f.state->photos().size(), signsOut ? 0 : 1);
    }

    void loadsWithoutTokenDoNothing() {
        ScriptedServer server;
        StateFixture f(server.baseURL());
        QSignalSpy loading(f.state.get(), &AppState::isLoadingPhotosChanged);
        // Without a token neither call sends anything, flips the loading flag or sets the active
        // name, not even optimistically.
        finish(f.state->refreshAll());
        finish(f.state->selectWatermarkName(WatermarkNameItem{u"a"_s, u"甲"_s, false}));
        QCOMPARE(loading.count(), 0);
        QVERIFY(server.requests().isEmpty());
        QVERIFY(!f.state->activeWatermarkNameId());
    }

    void partialRepliesKeepFields() {
        ScriptedServer server;
        server.route("GET /api/photos", Reply::json(200, R"({"ok":true,"data":{"photos":[]}})"));
        server.route("GET /api/storage", Reply::json(200, R"({"ok":true,"data":{}})"));
        server.route("GET /api/team", Reply::json(200, R"({"ok":true,"data":{}})"));
        StateFixture f(server.baseURL());
        f.state->setToken(u"t"_s);
        // Each reply below omits a field the state already holds: no tenant in photos, no storage
        // object, no team or member.
        const Tenant tenant{u"t1"_s, u"家"_s, std::nullopt};
        f.state->setTenant(tenant);
        StorageInfo storage;
        storage.usedBytes = 99;
        f.state->setStorage(storage);
        f.state->setMember(Member{});
        finish(f.state->loadPhotos());
        finish(f.state->loadStorage());
        finish(f.state->loadTeam());
        QCOMPARE(f.state->tenant(), std::optional(tenant));
        QCOMPARE(f.state->storage().usedBytes, 99);
        QCOMPARE(f.state->member(), std::optional(Member{}));
        // Empty team data leaves the team at its empty value.
        QCOMPARE(f.state->team(), TeamInfo::empty());

        // Failures of these two loads are silent.
        server.route("GET /api/storage", Reply::json(500, "oops"));
        // Even a 401 from the team load leaves the session in place.
        server.route("GET /api/team", k401);
        finish(f.state->loadStorage());
        finish(f.state->loadTeam());
        QVERIFY(!f.state->toastMessage());
        QVERIFY(f.state->isSignedIn());
    }

    void activeNameChoice_data() {
        QTest::addColumn<QByteArray>("names");
        QTest::addColumn<QString>("active");
        // Precedence: the service's activeId, even one missing from the list; else the first
        // default; else the first item; else none.
        QTest::newRow("service says")
            << QByteArray(R"({"names":[{"id":"a"},{"id":"b","isDefault":true}],"activeId":"z"})")
            << u"z"_s;
        QTest::newRow("first default")
            << QByteArray(
                   R"({"names":[{"id":"a"},{"id":"b","isDefault":true},{"id":"c","isDefault":true}]})")
            << u"b"_s;
        QTest::newRow("first item") << QByteArray(R"({"names":[{"id":"a"},{"id":"b"}]})") << u"a"_s;
        QTest::newRow("none") << QByteArray(R"({"names":[]})") << u"<absent>"_s;
    }
    void activeNameChoice() {
        QFETCH(QByteArray, names);
        QFETCH(QString, active);
        ScriptedServer server;
        server.route("GET /api/watermark-names",
                     Reply::json(200, R"({"ok":true,"data":)" + names + "}"));
        server.route("GET /api/watermark-settings", Reply::json(200, kSettings));
        StateFixture f(server.baseURL());
        f.state->setToken(u"t"_s);
        finish(f.state->loadWatermarks());
        // "<absent>" stands for having no active id at all.
        QCOMPARE(f.state->activeWatermarkNameId().value_or(u"<absent>"_s), active);
    }

    void watermarkRepliesInAnyOrder() {
        // Settings arrive first; the names are still applied before them.
        ScriptedServer server;
        // Names are delayed by 200 ms so the settings reply arrives first.
        server.route("GET /api/watermark-names", Reply::json(200, kNames).delayed(200));
        server.route("GET /api/watermark-settings", Reply::json(200, kSettings));
        StateFixture f(server.baseURL());
        f.state->setToken(u"t"_s);
        QList<QByteArray> order;
        connect(f.state.get(), &AppState::watermarkNamesChanged, [&] { order.append("names"); });
        connect(f.state.get(), &AppState::watermarkSettingsChanged,
                [&] { order.append("settings"); });
        finish(f.state->loadWatermarks());
        // The settings are held back until the names are applied, and they are requested only
        // once.
        QCOMPARE(order, (QList<QByteArray>{"names", "settings"}));
        QCOMPARE(server.count("GET /api/watermark-settings"), 1);
    }

    void watermarkFailures() {
        ScriptedServer server;
        server.route("GET /api/watermark-names", Reply::json(200, kNames));
        server.route("GET /api/watermark-settings", Reply::json(500, "down"));
        StateFixture f(server.baseURL());
        f.state->setToken(u"t"_s);
        finish(f.state->loadWatermarks());
        QCOMPARE(f.state->watermarkNames().size(), 3);
        // A failed settings request keeps the defaults, while the names still apply.
        QCOMPARE(f.state->watermarkSettings(), WatermarkSettings::defaults());

        // A failed names request changes nothing, even when the style came back.
        server.route("GET /api/watermark-names", k401);
        server.route("GET /api/watermark-settings", Reply::json(200, kSettings));
        finish(f.state->loadWatermarks());
        QCOMPARE(f.state->watermarkNames().size(), 3);
        // A names failure discards the settings that did arrive, and a 401 here neither signs out
        // nor shows a toast.
        QCOMPARE(f.state->watermarkSettings(), WatermarkSettings::defaults());
        QVERIFY(f.state->isSignedIn());
        QVERIFY(!f.state->toastMessage());
    }

    void selectWatermarkNameIsOptimistic() {
        ScriptedServer server;
        serveAll(server);
        server.route(
            "PUT /api/me/watermark-name",
            Reply::json(200, R"({"ok":true,"data":{"names":[{"id":"b","name":"乙（服务端）"}]}})")
                .delayed(150));
        StateFixture f(server.baseURL());
        f.state->setToken(u"t"_s);
        auto task = f.state->selectWatermarkName(WatermarkNameItem{u"b"_s, u"乙"_s, false});
        // The id is set synchronously when the call starts, before the 150 ms reply arrives.
        QCOMPARE(f.state->activeWatermarkNameId(), std::optional(u"b"_s)); // before any reply
        finish(std::move(task));
        QCOMPARE(f.state->toastMessage(), std::optional(u"已切换水印：乙"_s));
        QCOMPARE(f.state->activeWatermarkNameId(), std::optional(u"b"_s));
        // The title comes from the names list returned by the PUT, not from the chosen item.
        QCOMPARE(f.state->activeWatermarkTitle(), u"乙（服务端）"_s);

        server.route("PUT /api/me/watermark-name", Reply::json(500, "x"));
        // A refused name is taken back: nothing may carry it.
        finish(f.state->selectWatermarkName(WatermarkNameItem{u"c"_s, u"丙"_s, false}));
        // After the 500 the previous choice b is restored; it is not left at c.
        QCOMPARE(f.state->activeWatermarkNameId(), std::optional(u"b"_s));
        QCOMPARE(f.state->activeWatermarkTitle(), u"乙（服务端）"_s);
        QCOMPARE(f.state->toastMessage(), std::optional(u"请求失败 (500)"_s));

        // An expired session signs out, as every other call does.
        server.route("PUT /api/me/watermark-name", Reply::json(401, R"({"ok":false})"));
        finish(f.state->selectWatermarkName(WatermarkNameItem{u"b"_s, u"乙"_s, false}));
        QVERIFY(!f.state->isSignedIn());
        QCOMPARE(f.state->toastMessage(), std::optional(u"登录已过期，请重新登录"_s));
    }

    void activeWatermarkTitle_data() {
        QTest::addColumn<QByteArray>("names");
        QTest::addColumn<QString>("activeId");
        QTest::addColumn<QByteArray>("member");
        QTest::addColumn<QString>("title");
        const QByteArray three =
            R"([{"id":"a","name":"甲"},{"id":"b","name":"乙","isDefault":true},{"id":"c","name":"丙"}])";
        // Title precedence: the active id's name, else the default entry, else the first item,
        // then the member's active name, then the nickname. A member with an empty nickname gives
        // an empty title; the fixed fallback appears only with no member.
        QTest::newRow("active id") << three << u"c"_s << QByteArray() << u"丙"_s;
        QTest::newRow("unknown id uses default") << three << u"zz"_s << QByteArray() << u"乙"_s;
        QTest::newRow("first item")
            << QByteArray(R"([{"id":"a","name":"甲"}])") << QString() << QByteArray() << u"甲"_s;
        QTest::newRow("member's active name")
            << QByteArray("[]") << QString()
            << QByteArray(R"({"activeWatermarkName":"标","nickname":"昵"})") << u"标"_s;
        QTest::newRow("nickname when active name empty")
            << QByteArray("[]") << QString()
            << QByteArray(R"({"activeWatermarkName":"","nickname":"昵"})") << u"昵"_s;
        QTest::newRow("empty nickname stays")
            << QByteArray("[]") << QString() << QByteArray(R"({"nickname":""})") << QString();
        QTest::newRow("nothing") << QByteArray("[]") << QString() << QByteArray() << u"水印"_s;
    }
    void activeWatermarkTitle() {
        QFETCH(QByteArray, names);
        QFETCH(QString, activeId);
        QFETCH(QByteArray, member);
        QFETCH(QString, title);
        ScriptedServer server;
        StateFixture f(server.baseURL());
        // readRecord parses the same JSON shape as a reply, so the rows can give the names as
        // text.
        const auto list = readRecord<WatermarkNamesResponse>(
            QJsonDocument::fromJson(R"({"names":)" + names + "}").object());
        f.state->setWatermarkNames(list->names);
        if (!activeId.isEmpty())
            f.state->setActiveWatermarkNameId(activeId);
        if (!member.isEmpty())
            f.state->setMember(readRecord<Member>(QJsonDocument::fromJson(member).object()));
        QCOMPARE(f.state->activeWatermarkTitle(), title);
    }

    void lateRepliesAfterSignOutAreDropped() {
        ScriptedServer server;
        serveAll(server);
        for (const char *route :
             {"GET /api/me", "GET /api/photos", "GET /api/watermark-names",
              "GET /api/watermark-settings", "GET /api/storage", "GET /api/team"})
            server.route(route, Reply(500, "<html/>").delayed(150));
        server.route("GET /api/photos", Reply::json(200, kPhotos).delayed(150));
        server.route("GET /api/storage", Reply::json(200, kStorage).delayed(150));
        server.route("GET /api/team", Reply::json(200, kTeam).delayed(150));
        server.route("GET /api/watermark-names", Reply::json(200, kNames).delayed(150));
        StateFixture f(server.baseURL());
        f.state->setToken(u"t"_s);
        auto reload = f.state->refreshAll();
        // The session is cleared while every reply is still 150 ms away.
        f.state->clearSession();
        finish(std::move(reload));
        QVERIFY(f.state->photos().isEmpty());
        QCOMPARE(f.state->storage(), StorageInfo::empty());
        QCOMPARE(f.state->team(), TeamInfo::empty());
        QVERIFY(f.state->watermarkNames().isEmpty());
        QVERIFY(!f.state->member());
        QVERIFY(!f.state->toastMessage()); // the failed member load reports nothing either
        // Neither late successes nor late failures change the state, and the loading flag is back
        // to false.
        QVERIFY(!f.state->isLoadingPhotos());
    }

    void biometricSignIn() {
        ScriptedServer server;
        serveAll(server);
        StateFixture f(server.baseURL());

        // Each step below adds one prerequisite, so the failures appear in order: no saved
        // account, no saved password, no biometrics, then a failed check.
        Failure failure = failureOf(waitForOutcome(f.state->loginWithFaceID()));
        QCOMPARE(failure.code, u"NO_SAVED_CRED"_s);
        QCOMPARE(failure.message, u"请先使用 App 账号和密码登录一次"_s);

        f.store(Key::SavedAccount, u"DEMO"_s);
        failure = failureOf(waitForOutcome(f.state->loginWithFaceID()));
        QCOMPARE(failure.code, u"NO_SAVED_CRED"_s);

        f.store(Key::SavedPassword, QString()); // a saved empty text is used as it is
        f.biometrics.available = false;
        failure = failureOf(waitForOutcome(f.state->loginWithFaceID()));
        QCOMPARE(failure.code, u"NO_BIOMETRICS"_s);
        QCOMPARE(failure.message, u"当前设备未启用面容 ID 或触控 ID"_s);
        // NO_BIOMETRICS carries status 0.
        QCOMPARE(failure.statusCode, 0);

        f.biometrics.available = true;
        f.biometrics.result = {BiometricResult::Outcome::Failed, u"已取消。"_s};
        failure = failureOf(waitForOutcome(f.state->loginWithFaceID()));
        // A failed check is a Platform failure carrying the authenticator's own message.
        QCOMPARE(failure.kind, Failure::Platform);
        QCOMPARE(failure.message, u"已取消。"_s);
        QCOMPARE(f.biometrics.reasons.last(), u"验证面容 ID 以登录青檀集"_s);

        f.biometrics.result = {BiometricResult::Outcome::NoSuccess, {}};
        // NoSuccess ends quietly: the outcome is ok, but no login is sent.
        QVERIFY(waitForOutcome(f.state->loginWithFaceID()).ok());
        QVERIFY(server.requests().isEmpty());

        f.biometrics.result = {BiometricResult::Outcome::Success, {}};
        QVERIFY(waitForOutcome(f.state->loginWithFaceID()).ok());
        // Only on Success are the saved account and the empty password sent to the login route.
        const QJsonObject sent = QJsonDocument::fromJson(server.requests().first().body).object();
        QCOMPARE(sent.value(u"username"_s).toString(), u"DEMO"_s);
        QCOMPARE(sent.value(u"password"_s).toString(), QString());
        QCOMPARE(f.state->token(), std::optional(u"fresh"_s));
    }

    void biometricPreferencePersists() {
        ScriptedServer server;
        QTemporaryDir dir;
        const QString path = dir.filePath(u"p.ini"_s);
        {
            Preferences prefs(path);
            // With no value stored, the preference reads as enabled.
            QVERIFY(prefs.biometricLoginEnabled()); // nothing stored
        }
        {
            StateFixture f(server.baseURL());
            Preferences prefs(path);
            // Built over Preferences at the shared path so the setting outlives this scope; the
            // fixture supplies only the other dependencies.
            AppState s({&f.client, &f.keychain, &prefs, &f.biometrics});
            QSignalSpy changed(&s, &AppState::faceIDEnabledChanged);
            s.setFaceIDEnabled(false);
            s.setFaceIDEnabled(false);
            // Setting the same value twice emits the change only once.
            QCOMPARE(changed.count(), 1);
        }
        Preferences reread(path);
        QVERIFY(!reread.biometricLoginEnabled());
        {
            // Assigning the value already held still writes it.
            QSettings raw(path, QSettings::IniFormat);
            raw.setValue(Preferences::kBiometricLoginKey, u"garbage"_s);
        }
        QVERIFY(Preferences(path).biometricLoginEnabled()); // another kind of value reads as on
        {
            StateFixture f(server.baseURL());
            Preferences prefs(path);
            AppState s({&f.client, &f.keychain, &prefs, &f.biometrics});
            QVERIFY(s.faceIDEnabled());
            s.setFaceIDEnabled(true);
        }
        QSettings raw(path, QSettings::IniFormat);
        QCOMPARE(raw.value(Preferences::kBiometricLoginKey).toString(), u"true"_s);
    }

    void uniqueAlbums() {
        ScriptedServer server;
        StateFixture f(server.baseURL());
        QList<PhotoItem> photos;
        // The input has a padded duplicate, a blank name, a newline-only name and two Latin names
        // differing in case.
        for (const QString &album :
             {u"美食"_s, u" 旅行"_s, u"旅行"_s, QString(), u"Beta"_s, u"alpha"_s, u"\n"_s})
            photos.append(photo(u"x"_s, album));
        f.state->setPhotos(photos);
        // Collation of the member's locale: case does not split Latin names
        // apart, and Chinese names follow their reading (lǚ before měi).
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        const QStringList albums = f.state->uniqueAlbums();
        // The default is restored before comparing, so a failed comparison cannot leave the locale
        // changed for later tests.
        QLocale::setDefault(before);
        // (Chinese collation places Han names before Latin ones.)
        QCOMPARE(albums, (QStringList{u"旅行"_s, u"美食"_s, u"alpha"_s, u"Beta"_s}));
    }

    void photoModel() {
        ScriptedServer server;
        StateFixture f(server.baseURL());
        PhotoListModel *model = f.state->photoModel();
        // The tester checks the model's invariants on every change and reports any break as a test
        // failure.
        QAbstractItemModelTester tester(model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QList<PhotoItem> photos;
        for (int i = 0; i < 5; ++i) {
            PhotoItem p;
            p.id = u"p%1"_s.arg(i);
            p.title = u"照片 %1"_s.arg(i);
            p.purchaseDate = u"2026-03-0%1"_s.arg(i + 1);
            // Photo 0 has no size, which the model must expose as an invalid value.
            p.sizeBytes = i ? std::optional<qint64>(i * 100) : std::nullopt;
            photos.append(p);
        }
        f.state->setPhotos(photos);
        QCOMPARE(model->rowCount(), 5);
        const QModelIndex second = model->index(1, 0);
        QCOMPARE(second.data(PhotoListModel::TitleRole).toString(), u"照片 1"_s);
        // An empty album is shown with a fixed label, and the purchase date is cut to month and
        // day.
        QCOMPARE(second.data(PhotoListModel::SubtitleLineRole).toString(), u"未分类 · 03-02"_s);
        QVERIFY(!model->index(0, 0).data(PhotoListModel::SizeBytesRole).isValid());
        QCOMPARE(model->roleNames().value(PhotoListModel::ThumbUrlRole), "thumbUrl");

        QSignalSpy reset(model, &QAbstractItemModel::modelReset);
        QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
        f.state->removePhotos({u"p1"_s});
        // Removal emits rowsRemoved per row range instead of resetting the model; p1 at row 1
        // gives first and last both equal to 1.
        QCOMPARE(reset.count(), 0);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.first().at(1).toInt(), 1);
        QCOMPARE(removed.first().at(2).toInt(), 1);
        // From p0, p2, p3, p4 this removes row 0 and rows 2 to 3, two separate runs, leaving p2.
        f.state->removePhotos({u"p3"_s, u"p4"_s, u"p0"_s});
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->index(0, 0).data(PhotoListModel::IdRole).toString(), u"p2"_s);
        QCOMPARE(removed.count(), 3); // two runs plus the earlier one
    }
};

// Runs the slots under a QCoreApplication; the .moc include provides the meta-object for
// TestAppState.
QTEST_GUILESS_MAIN(TestAppState)
#include "tst_app_state.moc"
