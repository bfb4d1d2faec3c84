// Watermark names (limits, default, active mark) and the per-member style.

#include "ServiceFixture.h"

#include <QJsonDocument>

using namespace quillory;
using namespace quillory::test;
using namespace Qt::StringLiterals;

namespace {

// Counts the entries flagged as default. The tests expect exactly one whenever the list is not
// empty.
int defaultCount(const WatermarkNamesResponse &r) {
    return int(std::count_if(r.names.cbegin(), r.names.cend(),
                             [](const WatermarkNameItem &n) { return n.isDefault; }));
}

// Returns an empty string when no entry has the name. A missing name then fails a comparison
// against a real id instead of indexing past the list.
QString idOf(const WatermarkNamesResponse &r, const QString &name) {
    for (const WatermarkNameItem &n : r.names)
        if (n.name == name)
            return n.id;
    return {};
}

} // namespace

class TestDevServiceWatermarks : public QObject {
    Q_OBJECT

private slots:
    void namesKeepOneDefaultAndAnActiveMark();
    void nameRules_data();
    void nameRules();
    void theTwentyFirstNameIsRefused();
    void namesOfOtherMembersAreNotFound();
    void styleIsStoredPerMember();
    void styleIsStoredNormalised_data();
    void styleIsStoredNormalised();
    void styleRefusesWrongTypes_data();
    void styleRefusesWrongTypes();
};

void TestDevServiceWatermarks::namesKeepOneDefaultAndAnActiveMark() {
    ServiceFixture f;
    f.addAccount(u"alice"_s);
    const QString t = f.signIn(u"alice"_s);
    APIClient &c = f.client();

    // The surrounding spaces are trimmed before storing, as the next checks show.
    WatermarkNamesResponse r = await(c.addWatermarkName(t, u"  甲  "_s));
    QCOMPARE(r.names.size(), 1);
    QCOMPARE(r.names.front().name, u"甲"_s);
    QVERIFY(r.names.front().isDefault); // the first name is the default and active
    QCOMPARE(r.activeId, r.names.front().id);
    const QString a = r.names.front().id;

    // Later names are added without taking the default or active mark from the first.
    await(c.addWatermarkName(t, u"乙"_s));
    r = await(c.addWatermarkName(t, u"丙"_s));
    const QString b = idOf(r, u"乙"_s);
    const QString cId = idOf(r, u"丙"_s);
    QCOMPARE(defaultCount(r), 1);
    QCOMPARE(r.activeId, a);

    // Renaming and making another the default.
    r = await(c.updateWatermarkName(t, b, u" 乙二 "_s, std::nullopt));
    QCOMPARE(idOf(r, u"乙二"_s), b);
    // Making cId the default takes the flag from a, since the count stays at one.
    r = await(c.updateWatermarkName(t, cId, std::nullopt, true));
    QCOMPARE(defaultCount(r), 1);
    QVERIFY(std::any_of(r.names.cbegin(), r.names.cend(),
                        [&](const WatermarkNameItem &n) { return n.id == cId && n.isDefault; }));

    // Any name may be selected; the member record follows.
    r = await(c.selectWatermarkName(t, b));
    QCOMPARE(r.activeId, b);
    Member m = await(c.fetchMe(t)).member;
    QCOMPARE(m.activeWatermarkNameId, b);
    QCOMPARE(m.activeWatermarkName, u"乙二"_s);

    // Deleting the active name moves the mark to the default.
    r = await(c.deleteWatermarkName(t, b));
    QCOMPARE(r.names.size(), 2);
    QCOMPARE(r.activeId, cId);
    QCOMPARE(await(c.fetchMe(t)).member.activeWatermarkName, u"丙"_s);

    // Deleting the default (also active) leaves another default and active.
    r = await(c.deleteWatermarkName(t, cId));
    QCOMPARE(r.names.size(), 1);
    QCOMPARE(defaultCount(r), 1);
    QCOMPARE(r.activeId, a);

    // Deleting the last name leaves no active id, in the reply and in the member record.
    r = await(c.deleteWatermarkName(t, a));
    QVERIFY(r.names.isEmpty());
    QVERIFY(!r.activeId.has_value());
    m = await(c.fetchMe(t)).member;
    QVERIFY(!m.activeWatermarkNameId.has_value());
}

void TestDevServiceWatermarks::nameRules_data() {
    QTest::addColumn<QString>("name");
    // An empty code means the name must be accepted.
    QTest::addColumn<QString>("code"); // empty: accepted
    QTest::newRow("blank") << u" \t\n "_s << u"INVALID_WATERMARK_NAME"_s;
    QTest::newRow("empty") << QString() << u"INVALID_WATERMARK_NAME"_s;
    // Twenty characters is the most a name may have.
    QTest::newRow("20 chinese") << QString(20, u'字') << QString();
    QTest::newRow("21 chinese") << QString(21, u'字') << u"WATERMARK_NAME_TOO_LONG"_s;
    // A family emoji is one character for the member, eleven code units here.
    const QString family = u"👨‍👩‍👧‍👦"_s;
    QTest::newRow("20 family emoji") << family.repeated(20) << QString();
    QTest::newRow("21 family emoji") << family.repeated(21) << u"WATERMARK_NAME_TOO_LONG"_s;
    // Twenty-four units go in, but after trimming only twenty letters remain, and that is what is
    // stored.
    QTest::newRow("20 letters in spaces") << u"  "_s + QString(20, u'a') + u"  "_s << QString();
}

void TestDevServiceWatermarks::nameRules() {
    QFETCH(QString, name);
    QFETCH(QString, code);
    ServiceFixture f;
    f.addAccount(u"alice"_s);
    const QString t = f.signIn(u"alice"_s);
    const auto refusal = refusalOf(f.client().addWatermarkName(t, name));
    if (code.isEmpty()) {
        QVERIFY(!refusal.has_value());
        // front() is used because one accepted add into a fresh account leaves exactly one name.
        QCOMPARE(await(f.client().fetchWatermarkNames(t)).names.front().name, name.trimmed());
    } else {
        QVERIFY(refusal.has_value());
        QCOMPARE(refusal->code, code);
        QCOMPARE(refusal->statusCode, 400);
        // A refused name leaves nothing stored.
        QVERIFY(await(f.client().fetchWatermarkNames(t)).names.isEmpty());
    }
}

void TestDevServiceWatermarks::theTwentyFirstNameIsRefused() {
    ServiceFixture f;
    f.addAccount(u"alice"_s);
    const QString t = f.signIn(u"alice"_s);
    // Twenty names fill the limit exactly.
    for (int i = 1; i <= 20; ++i)
        await(f.client().addWatermarkName(t, u"名字%1"_s.arg(i)));
    QUILLORY_EXPECT_REFUSAL(f.client().addWatermarkName(t, u"第二十一"_s), "WATERMARK_NAME_LIMIT",
                            400);
    const WatermarkNamesResponse r = await(f.client().fetchWatermarkNames(t));
    QCOMPARE(r.names.size(), 20);
    // A free place makes room again.
    await(f.client().deleteWatermarkName(t, r.names.back().id));
    QCOMPARE(await(f.client().addWatermarkName(t, u"第二十一"_s)).names.size(), 20);
}

void TestDevServiceWatermarks::namesOfOtherMembersAreNotFound() {
    ServiceFixture f;
    f.addAccount(u"alice"_s);
    f.addAccount(u"mallory"_s);
    const QString alice = f.signIn(u"alice"_s);
    const QString mallory = f.signIn(u"mallory"_s);
    const QString id = await(f.client().addWatermarkName(alice, u"甲"_s)).names.front().id;
    // Mallory has a name of her own, so her refusals below cannot come from having an empty list.
    await(f.client().addWatermarkName(mallory, u"乙"_s));

    QUILLORY_EXPECT_REFUSAL(f.client().selectWatermarkName(mallory, id), "WATERMARK_NAME_NOT_FOUND",
                            404);
    QUILLORY_EXPECT_REFUSAL(f.client().updateWatermarkName(mallory, id, u"改"_s, true),
                            "WATERMARK_NAME_NOT_FOUND", 404);
    QUILLORY_EXPECT_REFUSAL(f.client().deleteWatermarkName(mallory, id), "WATERMARK_NAME_NOT_FOUND",
                            404);
    // An id that belongs to nobody gets the same refusal as another member's id.
    QUILLORY_EXPECT_REFUSAL(f.client().selectWatermarkName(alice, u"999"_s),
                            "WATERMARK_NAME_NOT_FOUND", 404);
    const WatermarkNamesResponse r = await(f.client().fetchWatermarkNames(alice));
    QCOMPARE(r.names.size(), 1);
    QCOMPARE(r.names.front().name, u"甲"_s);
}

void TestDevServiceWatermarks::styleIsStoredPerMember() {
    ServiceFixture f;
    f.addAccount(u"alice"_s);
    f.addAccount(u"bob"_s);
    const QString alice = f.signIn(u"alice"_s);
    const QString bob = f.signIn(u"bob"_s);
    // A member who never saved gets a default-constructed style.
    QCOMPARE(*await(f.client().fetchWatermarkSettings(alice)).settings, WatermarkSettings{});

    WatermarkSettings s;
    s.density = 80;
    s.titleSize = 30;
    s.opacity = 0.5;
    s.angle = 15;
    s.color = u"#ff3366"_s;
    s.contentMode = WatermarkContentMode::Custom;
    s.contentText = u" 仅供参考 "_s;
    const WatermarkSettings saved = *await(f.client().saveWatermarkSettings(alice, s)).settings;
    // The reply, a later fetch and a fetch after restart all equal s.normalized(), so what is
    // stored is the normalised form, not the input as sent.
    QCOMPARE(saved, s.normalized());
    QCOMPARE(*await(f.client().fetchWatermarkSettings(alice)).settings, s.normalized());
    // Bob's style stays at the defaults, so the style is kept per member.
    QCOMPARE(*await(f.client().fetchWatermarkSettings(bob)).settings, WatermarkSettings{});
    // The style survives a service restart.
    f.restart();
    QCOMPARE(*await(f.client().fetchWatermarkSettings(alice)).settings, s.normalized());
}

void TestDevServiceWatermarks::styleIsStoredNormalised_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("sent");
    QTest::addColumn<QJsonValue>("stored");
    // Each row pairs a raw value with the stored one. Density is clamped to 0–100 and rounded half
    // up, so 54.5 gives 55. Title size is clamped to 12–40. Opacity is clamped to 0.05–0.7 and
    // kept to hundredths. Angle is clamped to ±45. Colour is upper-cased. Text is trimmed and cut
    // to 40 characters.
    QTest::newRow("density above") << u"density"_s << QJsonValue(100.5) << QJsonValue(100);
    QTest::newRow("density below") << u"density"_s << QJsonValue(-0.4) << QJsonValue(0);
    QTest::newRow("density half") << u"density"_s << QJsonValue(54.5) << QJsonValue(55);
    QTest::newRow("title size below") << u"titleSize"_s << QJsonValue(11.5) << QJsonValue(12);
    QTest::newRow("title size above") << u"titleSize"_s << QJsonValue(99) << QJsonValue(40);
    QTest::newRow("opacity hundredths") << u"opacity"_s << QJsonValue(0.333) << QJsonValue(0.33);
    QTest::newRow("opacity above") << u"opacity"_s << QJsonValue(0.9) << QJsonValue(0.7);
    QTest::newRow("opacity below") << u"opacity"_s << QJsonValue(0.01) << QJsonValue(0.05);
    QTest::newRow("angle below") << u"angle"_s << QJsonValue(-45.5) << QJsonValue(-45);
    QTest::newRow("angle half") << u"angle"_s << QJsonValue(44.5) << QJsonValue(45);
    QTest::newRow("colour case") << u"color"_s << QJsonValue(u"#a1b2c3"_s)
                                 << QJsonValue(u"#A1B2C3"_s);
    QTest::newRow("text cut") << u"contentText"_s
                              << QJsonValue(u"  "_s + QString(41, u'字') + u" "_s)
                              << QJsonValue(QString(40, u'字'));
    QTest::newRow("mode") << u"contentMode"_s << QJsonValue(u"datetime"_s)
                          << QJsonValue(u"datetime"_s);
}

void TestDevServiceWatermarks::styleIsStoredNormalised() {
    QFETCH(QString, key);
    QFETCH(QJsonValue, sent);
    QFETCH(QJsonValue, stored);
    ServiceFixture f;
    f.addAccount(u"alice"_s);
    const QString t = f.signIn(u"alice"_s);
    // Sent raw: the client would normalise before sending.
    const QJsonObject body{{u"settings"_s, QJsonObject{{key, sent}}}};
    // The body goes over raw HTTP, so normalisation can only come from the service.
    const auto reply = f.raw("PUT", u"/api/watermark-settings"_s,
                             QJsonDocument(body).toJson(QJsonDocument::Compact), t);
    QCOMPARE(reply.status, 200);
    const QJsonObject saved = reply.json[u"data"_s][u"settings"_s].toObject();
    QCOMPARE(saved.value(key), stored);
    const auto again = f.raw("GET", u"/api/watermark-settings"_s, {}, t);
    // A GET returns the same object, so the normalised value is what was stored, not only what was
    // echoed.
    QCOMPARE(again.json[u"data"_s][u"settings"_s].toObject(), saved);
    // Only the key sent changed: the rest equals a fresh member's defaults.
    QJsonObject expected = saved;
    expected.remove(key);
    // Bob is created after the save, so his settings are pure defaults. The sent key is removed
    // from both objects before comparing.
    f.addAccount(u"bob"_s);
    QJsonObject defaults = f.raw("GET", u"/api/watermark-settings"_s, {}, f.signIn(u"bob"_s))
                               .json[u"data"_s][u"settings"_s]
                               .toObject();
    defaults.remove(key);
    QCOMPARE(expected, defaults);
}

void TestDevServiceWatermarks::styleRefusesWrongTypes_data() {
    QTest::addColumn<QByteArray>("body");
    // Each body has a wrong type, an unknown value or a missing settings object. Every row must be
    // refused as a whole.
    QTest::newRow("number as text") << QByteArray(R"({"settings": {"density": "55"}})");
    QTest::newRow("unknown mode") << QByteArray(R"({"settings": {"contentMode": "fancy"}})");
    QTest::newRow("colour as number") << QByteArray(R"({"settings": {"color": 16777215}})");
    QTest::newRow("settings not an object") << QByteArray(R"({"settings": [55]})");
    QTest::newRow("settings missing") << QByteArray(R"({"density": 55})");
    QTest::newRow("flag for a number") << QByteArray(R"({"settings": {"angle": true}})");
}

void TestDevServiceWatermarks::styleRefusesWrongTypes() {
    QFETCH(QByteArray, body);
    ServiceFixture f;
    f.addAccount(u"alice"_s);
    const QString t = f.signIn(u"alice"_s);
    const auto reply = f.raw("PUT", u"/api/watermark-settings"_s, body, t);
    QCOMPARE(reply.status, 400);
    QCOMPARE(reply.json.value(u"code"_s).toString(), u"INVALID_ARGUMENT"_s);
    // A refused request stores nothing; the member keeps the defaults.
    QCOMPARE(*await(f.client().fetchWatermarkSettings(t)).settings, WatermarkSettings{});
}

QTEST_GUILESS_MAIN(TestDevServiceWatermarks)
#include "tst_devservice_watermarks.moc"
