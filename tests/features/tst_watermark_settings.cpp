// The watermark settings screen's actions: the style's auto-save on a clock
// the test moves, and the name operations against the reference service.
#include "ServiceFixture.h"
#include "features/watermark/WatermarkSettingsController.h"
#include "features/watermark/WatermarkStyleAutoSave.h"
#include "records/Text.h"
#include "state/AppState.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quillory;
using namespace quillory::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A debounce timer on a clock that moves only when the test says so.
class ManualTimer final : public DebounceTimer {
public:
    // Each call replaces any waiting callback and sets a new deadline from the current clock, so a
    // restart during a burst pushes the firing time back: a start at 1984 ms with 450 ms waits
    // until 2434 ms.
    void start(std::chrono::milliseconds delay, std::function<void()> fire) override {
        m_deadline = m_now + delay;
        m_fire = std::move(fire);
    }
    // Only drops the callback; the old deadline stays but no longer matters, because advance
    // checks for a callback before comparing times.
    void cancel() override { m_fire = nullptr; }
    bool isActive() const override { return m_fire != nullptr; }

    // Moves the clock on, firing the callback when its time has come.
    void advance(std::chrono::milliseconds step) {
        m_now += step;
        // One advance fires at most once, however far past the deadline the clock goes.
        if (m_fire && m_now >= m_deadline) {
            // The callback is taken out and the member cleared before it runs, so a callback that
            // starts the timer again keeps its new callback instead of having it wiped afterwards;
            // the explicit nullptr is needed because a moved-from std::function is not guaranteed
            // empty.
            auto fire = std::move(m_fire);
            m_fire = nullptr;
            fire();
        }
    }

private:
    std::chrono::milliseconds m_now{0};
    // The clock starts at zero and moves only through advance, so nothing fires while the test
    // waits on real events.
    std::chrono::milliseconds m_deadline{0};
    std::function<void()> m_fire;
};

// An AppState on the fixture's service with a member ALICE, and the state's
// style saver on a manual clock.
struct Session {
    // Members are built in declaration order, not initializer order: service comes first so client
    // can read its base URL, and dir exists before preferences takes a file path inside it. An
    // empty baseUrl means the fixture's own service.
    explicit Session(const QString &baseUrl = {})
        : client(baseUrl.isEmpty() ? service.baseUrl() : baseUrl)
        , backend(std::make_shared<MemoryCredentialBackend>())
        , keychain(backend)
        , preferences(dir.filePath(u"prefs.ini"_s))
        , state(AppStateDeps{&client, &keychain, &preferences, &biometrics}) {
        service.addAccount(u"ALICE"_s);
        // A one-minute toast keeps each message in toastMessage through the waits that come before
        // the checks.
        state.setToastDuration(std::chrono::minutes(1));
        // The saver takes ownership of the timer through the unique_ptr; timer keeps a raw pointer
        // only so the test can still move the clock.
        auto manual = std::make_unique<ManualTimer>();
        timer = manual.get();
        saver = new WatermarkStyleAutoSave(&state, std::move(manual));
        // Every save the saver starts is appended to sent in order, so tests can count saves and
        // inspect the value each one carried; the lambda captures this, so the Session must stay
        // where it was built.
        QObject::connect(saver, &WatermarkStyleAutoSave::saveStarted,
                         [this](const WatermarkSettings &s) { sent.append(s); });
    }
    void signIn() {
        await(state.login(u"alice"_s, QString::fromLatin1(ServiceFixture::kPassword)));
    }
    // Empty when signed out, so seedNames and storedStyle then call the service with an empty
    // token.
    QString token() const { return state.token().value_or(QString()); }
    QString toast() const { return state.toastMessage().value_or(QString()); }
    QStringList names() const {
        QStringList out;
        for (const WatermarkNameItem &n : state.watermarkNames())
            out.append(n.name);
        return out;
    }
    // Adds names on the service (as another device would) and loads them.
    void seedNames(const QStringList &names) {
        // Names go to the service through the client, bypassing the state; the load that follows
        // brings the state's list in line with the service.
        for (const QString &n : names)
            await(client.addWatermarkName(token(), n));
        await(state.loadWatermarks());
    }
    QString idOf(const QString &name) const {
        // Looks in the state's loaded list, so it finds names only after a load; an unknown name
        // gives an empty id.
        for (const WatermarkNameItem &n : state.watermarkNames())
            if (n.name == name)
                return n.id;
        return {};
    }
    // The style the service holds (a density of -1 when it sends none).
    WatermarkSettings storedStyle() {
        WatermarkSettings none;
        // The -1 marks a missing style so it cannot compare equal to a real one.
        none.density = -1;
        return await(client.fetchWatermarkSettings(token())).settings.value_or(none);
    }

    ServiceFixture service;
    QTemporaryDir dir;
    APIClient client;
    std::shared_ptr<MemoryCredentialBackend> backend;
    KeychainStore keychain;
    Preferences preferences;
    NoBiometricAuthenticator biometrics;
    AppState state;
    ManualTimer *timer = nullptr;
    WatermarkStyleAutoSave *saver = nullptr;
    // Every style the saver began to send, oldest first.
    QList<WatermarkSettings> sent;
};

void waitFor(QSignalSpy &spy, int count = 1) {
    // Runs the event loop until the spy has at least count emissions, failing after 5 seconds;
    // counts are cumulative, so a second operation on the same spy waits for 2.
    QTRY_VERIFY_WITH_TIMEOUT(spy.count() >= count, 5000);
}

} // namespace

class TestWatermarkSettings : public QObject {
    Q_OBJECT

private slots:
    void valueTexts_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // Density and size drop the fraction (55.9 gives 55%, 22.7 gives 22pt); opacity is a 0 to
        // 1 fraction shown times 100 and rounded (0.336 gives 34%); angle truncates toward zero
        // and prints -0 as 0.
        QTest::newRow("density, fraction dropped") << u"density"_s << 55.9 << u"55%"_s;
        QTest::newRow("density lowest") << u"density"_s << 0.0 << u"0%"_s;
        QTest::newRow("density highest") << u"density"_s << 100.0 << u"100%"_s;
        QTest::newRow("size") << u"size"_s << 22.7 << u"22pt"_s;
        QTest::newRow("opacity lowest") << u"opacity"_s << 0.05 << u"5%"_s;
        QTest::newRow("opacity highest") << u"opacity"_s << 0.7 << u"70%"_s;
        QTest::newRow("opacity rounds") << u"opacity"_s << 0.336 << u"34%"_s;
        QTest::newRow("angle toward zero") << u"angle"_s << -24.6 << u"-24°"_s;
        QTest::newRow("angle never -0") << u"angle"_s << -0.4 << u"0°"_s;
        QTest::newRow("angle highest") << u"angle"_s << 45.0 << u"45°"_s;
    }
    void valueTexts() {
        QFETCH(QString, row);
        QFETCH(double, value);
        QFETCH(QString, text);
        using C = WatermarkSettingsController;
        // Any row besides density, size and opacity falls through to angleText.
        const QString shown = row == u"density"_s   ? C::densityText(value)
                              : row == u"size"_s    ? C::titleSizeText(value)
                              : row == u"opacity"_s ? C::opacityText(value)
                                                    : C::angleText(value);
        QCOMPARE(shown, text);
    }

    void activeIdAfterDelete_data() {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("replyActive"); // empty: the reply has none
        QTest::addColumn<QString>("active");      // empty: absent
        // The rule under test: the reply's activeId when it carries one, else the id of the first
        // name left ("3" although "2" is smaller), else no value.
        QTest::newRow("the reply's") << QStringList{u"1"_s, u"2"_s} << u"2"_s << u"2"_s;
        QTest::newRow("else the first left") << QStringList{u"3"_s, u"2"_s} << QString() << u"3"_s;
        QTest::newRow("none left") << QStringList{} << QString() << QString();
    }
    void activeIdAfterDelete() {
        QFETCH(QStringList, ids);
        QFETCH(QString, replyActive);
        QFETCH(QString, active);
        WatermarkNamesResponse reply;
        for (const QString &id : ids)
            reply.names.append({id, u"名"_s + id, false});
        if (!replyActive.isEmpty())
            reply.activeId = replyActive;
        const OptString got = WatermarkSettingsController::activeIdAfterDelete(reply);
        QCOMPARE(got.value_or(QString()), active);
        // value_or alone cannot tell an empty id from no id, so presence is compared separately.
        QCOMPARE(got.has_value(), !active.isEmpty());
    }

    // Two seconds of slider moves end in one save, 0.45 s after the last
    // move, with the normalized last value; the state follows every move.
    void burstOfChangesSavesOnce() {
        Session s;
        s.signIn();
        WatermarkSettingsController screen;
        screen.setAppState(&s.state);
        // appear copies the state's style into the editor; it equals the default, so there is no
        // change and no save.
        screen.appear();
        QVERIFY(s.sent.isEmpty()); // the copy equals the default: no change

        double density = 10;
        // 125 moves, 16 ms apart, at 0 to 1984 ms: density ends at 10 + 125 × 0.73 = 101.25 and
        // opacity at 0.1 + 0.1984 = 0.2984, values that differ from their normalized form.
        for (int elapsed = 0; elapsed < 2000; elapsed += 16) {
            density += 0.73;
            screen.setDensity(density);
            screen.setOpacity(0.1 + elapsed / 10000.0);
            s.timer->advance(16ms);
        }
        // Each move came 16 ms after the last, well inside the 450 ms pause, so no save fired
        // during the burst.
        QVERIFY(s.sent.isEmpty());
        WatermarkSettings last = screen.editedSettings();
        QCOMPARE(s.state.watermarkSettings(), last.normalized());
        QVERIFY(s.state.watermarkSettings() != last); // really normalized: 0.7x fractions

        QSignalSpy finished(s.saver, &WatermarkStyleAutoSave::saveFinished);
        // The clock is at 2000 ms and the last move restarted the wait at 1984 ms, so the deadline
        // is 2434; 433 ms more reaches 2433, one short.
        s.timer->advance(450ms - 16ms - 1ms);
        QVERIFY(s.sent.isEmpty());
        QCOMPARE(s.storedStyle(), WatermarkSettings::defaults()); // nothing reached the service
        // The last millisecond reaches 2434 and exactly one save starts.
        s.timer->advance(1ms);
        QCOMPARE(s.sent.size(), 1);
        QCOMPARE(s.sent.first(), last.normalized());
        waitFor(finished);
        // The first argument of saveFinished is the success flag.
        QCOMPARE(finished.first().first().toBool(), true);
        QCOMPARE(s.storedStyle(), last.normalized());
        QCOMPARE(s.toast(), QString()); // a save shows nothing

        // Ten more seconds without edits start nothing new.
        s.timer->advance(10s);
        QCOMPARE(s.sent.size(), 1);
    }

    // Leaving the screen does not cancel the wait; the restart reads the style back.
    void leavingTheScreenStillSaves() {
        Session s;
        s.signIn();
        {
            // The screen is destroyed at the end of this block while its save still waits; the
            // saver belongs to the session, so the save goes out anyway.
            WatermarkSettingsController screen;
            screen.setAppState(&s.state);
            screen.appear();
            screen.setAngle(30);
            // Index 3 selects the custom mode, as the checks below confirm; the spaces around the
            // text are trimmed before it is stored.
            screen.setContentModeIndex(3);
            screen.setContentText(u"  仅供家人浏览  "_s);
        }
        QSignalSpy finished(s.saver, &WatermarkStyleAutoSave::saveFinished);
        s.timer->advance(450ms);
        waitFor(finished);
        const WatermarkSettings stored = s.storedStyle();
        QCOMPARE(stored.angle, 30.0);
        QCOMPARE(stored.contentMode, WatermarkContentMode::Custom);
        QCOMPARE(stored.contentText, u"仅供家人浏览"_s);

        // A new screen starts from the state's (normalized) style.
        WatermarkSettingsController again;
        again.setAppState(&s.state);
        // appear reads the style from the state, not from the service.
        again.appear();
        QCOMPARE(again.angle(), 30.0);
        QCOMPARE(again.contentText(), u"仅供家人浏览"_s);
        QVERIFY(again.isCustomMode());
    }

    // Only the last save of a burst reports its failure; a superseded one and
    // a save of an ended session stay quiet.
    void onlyTheFinalFailureIsReported() {
        // Port 9 on loopback, so every request fails; setToken gives a token without a login so
        // the saver still tries.
        Session s(u"http://127.0.0.1:9"_s); // nothing listens there
        s.state.setToken(u"t"_s);
        WatermarkSettingsController screen;
        screen.setAppState(&s.state);
        QSignalSpy finished(s.saver, &WatermarkStyleAutoSave::saveFinished);

        screen.setDensity(40);
        s.timer->advance(450ms);
        QCOMPARE(s.sent.size(), 1);
        // Edited after the first save was sent but before it returned; the newer pending value
        // makes that failure superseded, so no toast.
        screen.setDensity(41); // while the first is on its way
        waitFor(finished);
        QCOMPARE(finished.first().first().toBool(), false);
        QCOMPARE(s.toast(), QString());
        QCOMPARE(s.sent.size(), 1); // the newer value waits for its own pause

        // The second edit restarted its own 450 ms wait, which this advance completes.
        s.timer->advance(450ms);
        QCOMPARE(s.sent.size(), 2);
        QCOMPARE(s.sent.last().density, 41.0);
        waitFor(finished, 2);
        // This save was the last of the burst with nothing pending after it, so its failure is
        // shown.
        QVERIFY(!s.toast().isEmpty());
        // A failed save does not roll the state back to the stored style.
        QCOMPARE(s.state.watermarkSettings().density, 41.0); // the state keeps the new style

        // Signed out during the wait: nothing is sent.
        screen.setDensity(42);
        // The session ends during the wait and a new token arrives; the pending save belonged to
        // the ended session, so nothing is sent even though a token exists.
        s.state.clearSession();
        s.state.setToken(u"t2"_s);
        s.timer->advance(450ms);
        QCOMPARE(s.sent.size(), 2);
    }

    // An expired session found by the auto-save signs the member out.
    void expiredSessionFoundBySave() {
        Session s;
        s.signIn();
        WatermarkSettingsController screen;
        screen.setAppState(&s.state);
        // Moves the service clock 60 days in seconds (60 × 24 × 3600 = 5,184,000) so the login's
        // session counts as expired; the LL suffix makes the product a long long.
        s.service.advanceClock(60LL * 24 * 3600);
        QSignalSpy finished(s.saver, &WatermarkStyleAutoSave::saveFinished);
        screen.setTitleSize(30);
        s.timer->advance(450ms);
        waitFor(finished);
        QVERIFY(!s.state.isSignedIn());
        QCOMPARE(s.toast(), u"登录已过期，请重新登录"_s);
        // Being signed out keeps the edited style in the state.
        QCOMPARE(s.state.watermarkSettings().titleSize, 30.0);
    }

    void addName_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent"); // empty: nothing is sent
        // The name is trimmed of spaces, tabs and line breaks at both ends, inner spaces are kept,
        // and it is cut to 20 characters.
        QTest::newRow("plain") << u"阿禾的店"_s << u"阿禾的店"_s;
        QTest::newRow("spaces and line breaks around")
            << u" \t阿禾 的店\n\r\n "_s << u"阿禾 的店"_s;
        QTest::newRow("25 characters") << u"一二三四五六七八九十甲乙丙丁戊己庚辛壬癸子丑寅卯辰"_s
                                       << u"一二三四五六七八九十甲乙丙丁戊己庚辛壬癸"_s;
        // Each family emoji is one grapheme built from several code points joined by zero-width
        // joiners, so 21 are cut to 20 whole emoji rather than splitting one.
        QTest::newRow("21 family emoji") << QString(u"👨‍👩‍👧"_s).repeated(21)
                                         << QString(u"👨‍👩‍👧"_s).repeated(20);
        QTest::newRow("blank") << u" \n\t "_s << QString();
    }
    void addName() {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        Session s;
        s.signIn();
        WatermarkSettingsController screen;
        screen.setAppState(&s.state);
        QSignalSpy done(&screen, &WatermarkSettingsController::nameOperationFinished);
        screen.setNewNameInput(typed);
        screen.addName();
        if (sent.isEmpty()) {
            // Blank input: nothing is sent, no finished signal, and the input stays as typed; the
            // short wait gives any stray request time to land before the counts are checked.
            QVERIFY(!screen.isAdding());
            QTest::qWait(50);
            QCOMPARE(done.count(), 0);
            QCOMPARE(s.names(), QStringList());
            QCOMPARE(screen.newNameInput(), typed);
            return;
        }
        // While the request is out, adding is set and the button is off, which blocks a second
        // add.
        QVERIFY(screen.isAdding());
        QVERIFY(!screen.canAddName());
        waitFor(done);
        QVERIFY(!screen.isAdding());
        QCOMPARE(s.names(), QStringList{sent});
        // Equal grapheme counts show no emoji was split by the cut.
        QCOMPARE(text::graphemeCount(s.names().first()), text::graphemeCount(sent));
        QCOMPARE(screen.newNameInput(), QString());
        QCOMPARE(s.toast(), u"已添加水印"_s);
        QCOMPARE(screen.namesHeader(), u"水印身份 (1/20)"_s);
    }

    // The 21st name: the button is off, and the done key meets the service's refusal.
    void twentyFirstNameRefused() {
        Session s;
        s.signIn();
        QStringList twenty;
        // Twenty names fill the limit.
        for (int i = 1; i <= 20; ++i)
            twenty.append(u"水印%1"_s.arg(i));
        s.seedNames(twenty);
        WatermarkSettingsController screen;
        screen.setAppState(&s.state);
        screen.setNewNameInput(u"第二十一个"_s);
        QVERIFY(screen.hasNewNameText());
        // The button is off at 20 even with text; addName is called anyway, as the done key would,
        // and the service refuses it.
        QVERIFY(!screen.canAddName());
        QCOMPARE(screen.namesHeader(), u"水印身份 (20/20)"_s);

        QSignalSpy done(&screen, &WatermarkSettingsController::nameOperationFinished);
        screen.addName();
        waitFor(done);
        QCOMPARE(s.toast(), u"最多只能添加 20 个水印名称"_s);
        QCOMPARE(s.names(), twenty);
        QCOMPARE(screen.newNameInput(), u"第二十一个"_s); // kept for another try
    }

    void setDefaultAndRename() {
        Session s;
        s.signIn();
        s.seedNames({u"阿禾"_s, u"青檀集"_s});
        const QString first = s.idOf(u"阿禾"_s);
        const QString second = s.idOf(u"青檀集"_s);
        // The first seeded name is active after the load.
        QCOMPARE(s.state.activeWatermarkNameId(), OptString(first));
        WatermarkSettingsController screen;
        screen.setAppState(&s.state);
        QSignalSpy done(&screen, &WatermarkSettingsController::nameOperationFinished);

        screen.setDefault(second);
        waitFor(done);
        QCOMPARE(s.toast(), u"已设为默认"_s);
        // Only one name holds the default flag; it moved from the first to the second.
        QVERIFY(!s.state.watermarkNames().at(0).isDefault);
        QVERIFY(s.state.watermarkNames().at(1).isDefault);
        QCOMPARE(s.state.activeWatermarkNameId(), OptString(second));

        // Renaming leaves the active mark where it is; the name is cleaned.
        screen.selectName(first);
        // selectName moves the active id at once; its toast arrives later, hence QTRY_COMPARE.
        QCOMPARE(s.state.activeWatermarkNameId(), OptString(first));
        QTRY_COMPARE(s.toast(), u"已切换水印：阿禾"_s);
        // After trimming the leading line break and spaces the text has 22 characters and is cut
        // to 20, losing the last two; the active id stays on the first name.
        screen.renameItem(second, u"\n 青檀集 · 样片二三四五六七八九十甲乙丙丁戊 "_s);
        waitFor(done, 2);
        QCOMPARE(s.toast(), u"已改名"_s);
        QCOMPARE(s.names(), (QStringList{u"阿禾"_s, u"青檀集 · 样片二三四五六七八九十甲乙丙"_s}));
        QCOMPARE(s.state.activeWatermarkNameId(), OptString(first));

        // A blank new name sends nothing.
        screen.renameItem(second, u"  \n"_s);
        QTest::qWait(50);
        // No request went out, so the finished count stays at 2.
        QCOMPARE(done.count(), 2);
    }

    void deleteActiveName() {
        Session s;
        s.signIn();
        s.seedNames({u"甲"_s, u"乙"_s, u"丙"_s});
        WatermarkSettingsController screen;
        screen.setAppState(&s.state);
        // Deletion is allowed with three names; after two deletions one is left and it is off.
        QVERIFY(screen.canDeleteNames());
        const QString second = s.idOf(u"乙"_s);
        // Selecting the second name through the state makes it the active mark before it is
        // deleted.
        await(s.state.selectWatermarkName(s.state.watermarkNames().at(1)));
        QCOMPARE(s.state.activeWatermarkNameId(), OptString(second));
        QCOMPARE(s.state.activeWatermarkTitle(), u"乙"_s);

        QSignalSpy done(&screen, &WatermarkSettingsController::nameOperationFinished);
        screen.deleteName(second);
        waitFor(done);
        QCOMPARE(s.toast(), u"已删除"_s);
        QCOMPARE(s.names(), (QStringList{u"甲"_s, u"丙"_s}));
        // The service moves the mark to its default, the first name.
        QCOMPARE(s.state.activeWatermarkNameId(), OptString(s.idOf(u"甲"_s)));
        QCOMPARE(s.state.activeWatermarkTitle(), u"甲"_s);

        // Deleting 丙 leaves 甲 as the only name.
        screen.deleteName(s.idOf(u"丙"_s));
        waitFor(done, 2);
        QVERIFY(!screen.canDeleteNames());
    }

    // A refused operation keeps the list as it was and shows the service's words.
    void failureKeepsTheList_data() {
        QTest::addColumn<QString>("operation");
        QTest::newRow("set default") << u"default"_s;
        QTest::newRow("rename") << u"rename"_s;
        QTest::newRow("delete") << u"delete"_s;
    }
    void failureKeepsTheList() {
        QFETCH(QString, operation);
        Session s;
        s.signIn();
        s.seedNames({u"甲"_s, u"乙"_s});
        const QString gone = s.idOf(u"乙"_s);
        // Deleted on the service only, so the state still lists it and the service answers
        // not-found to any operation on it.
        await(s.client.deleteWatermarkName(s.token(), gone)); // from another device
        // Snapshots of the list and active id to compare after the refusal.
        const QList<WatermarkNameItem> before = s.state.watermarkNames();
        const OptString activeBefore = s.state.activeWatermarkNameId();

        WatermarkSettingsController screen;
        screen.setAppState(&s.state);
        QSignalSpy done(&screen, &WatermarkSettingsController::nameOperationFinished);
        if (operation == u"default"_s)
            screen.setDefault(gone);
        else if (operation == u"rename"_s)
            screen.renameItem(gone, u"丁"_s);
        else
            screen.deleteName(gone);
        waitFor(done);
        QCOMPARE(s.toast(), u"水印名称不存在"_s);
        QCOMPARE(s.state.watermarkNames(), before);
        QCOMPARE(s.state.activeWatermarkNameId(), activeBefore);
    }

    void withoutTokenNothingHappens() {
        Session s;
        // No signIn, so there is no token; the names exist only in the state.
        s.state.setWatermarkNames({{u"1"_s, u"甲"_s, true}, {u"2"_s, u"乙"_s, false}});
        WatermarkSettingsController screen;
        screen.setAppState(&s.state);
        QSignalSpy done(&screen, &WatermarkSettingsController::nameOperationFinished);
        screen.setNewNameInput(u"丙"_s);
        screen.addName();
        screen.setDefault(u"2"_s);
        screen.deleteName(u"2"_s);
        screen.renameItem(u"2"_s, u"丁"_s);
        screen.selectName(u"2"_s);
        QVERIFY(!screen.isAdding());
        screen.setDensity(70);
        // One second passes the 450 ms wait, yet no save is sent without a token.
        s.timer->advance(1s);
        QTest::qWait(50);
        QCOMPARE(done.count(), 0);
        QCOMPARE(s.sent.size(), 0);
        QCOMPARE(s.toast(), QString());
        QCOMPARE(s.names(), (QStringList{u"甲"_s, u"乙"_s}));
        QCOMPARE(s.state.watermarkSettings().density, 70.0); // the style still applies locally
    }
};

// Builds a QCoreApplication and runs each private slot as a test, once per row of its matching
// _data slot.
QTEST_GUILESS_MAIN(TestWatermarkSettings)

#include "tst_watermark_settings.moc"
