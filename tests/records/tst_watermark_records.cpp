/*
 * Checks the watermark records: how WatermarkSettings are read from loose JSON, how normalized()
 * clamps and rounds them, how a subtitle is resolved from them, and how they are written back,
 * plus the readers for the name list and the settings envelope. Each slot builds its input with
 * the json() and readRecord helpers. Reading falls back to a default for each member it cannot use
 * rather than failing, and it does not normalise; normalisation is a separate, explicit call. Each
 * data-driven slot pairs a _data table with the slot of the same name, and QFETCH and QTEST pull
 * each row's columns by name.
 */
#include "JsonHelpers.h"
#include "records/WatermarkRecords.h"

#include <QTest>

using namespace quillory;
using namespace Qt::StringLiterals;

class TestWatermarkRecords : public QObject {
    Q_OBJECT

private slots:
    void readingDefaults() {
        // An empty object must read as exactly the defaults, so every member has its own fallback;
        // the checks below pin the default values themselves.
        QCOMPARE(readRecord<WatermarkSettings>(json("{}")), WatermarkSettings::defaults());
        const WatermarkSettings d = WatermarkSettings::defaults();
        QCOMPARE(d.density, 55.0);
        QCOMPARE(d.titleSize, 22.0);
        QCOMPARE(d.opacity, 0.24);
        QCOMPARE(d.angle, -24.0);
        QCOMPARE(d.color, u"#FFFFFF"_s);
        QCOMPARE(d.contentMode, WatermarkContentMode::Date);
        QCOMPARE(d.contentText, QString());
    }

    void readingLoose() {
        // A string holding a number is accepted ("70" reads as 70), but a string that is not
        // wholly a number ("0.3x") falls back to the default 0.24. A number given for color is
        // kept as its text "123", and contentText keeps its surrounding spaces.
        const auto s = readRecord<WatermarkSettings>(
            json(R"({"density":"70","opacity":"0.3x","angle":-200,"color":123,
                     "contentMode":"custom","contentText":" hi "})"));
        QCOMPARE(s->density, 70.0);
        QCOMPARE(s->opacity, 0.24);
        QCOMPARE(s->angle, -200.0); // reading does not normalise
        QCOMPARE(s->color, u"123"_s);
        QCOMPARE(s->contentMode, WatermarkContentMode::Custom);
        QCOMPARE(s->contentText, u" hi "_s);
    }

    // contentMode matches only the four exact lowercase names; a different case, an unknown name
    // or a non-string all fall back to Date, the default mode.
    void contentModes_data() {
        QTest::addColumn<QByteArray>("member");
        QTest::addColumn<int>("mode");
        QTest::newRow("none") << QByteArray(R"("none")") << int(WatermarkContentMode::None);
        QTest::newRow("date") << QByteArray(R"("date")") << int(WatermarkContentMode::Date);
        QTest::newRow("datetime") << QByteArray(R"("datetime")")
                                  << int(WatermarkContentMode::Datetime);
        QTest::newRow("custom") << QByteArray(R"("custom")") << int(WatermarkContentMode::Custom);
        QTest::newRow("upper case") << QByteArray(R"("CUSTOM")") << int(WatermarkContentMode::Date);
        QTest::newRow("other") << QByteArray(R"("weekday")") << int(WatermarkContentMode::Date);
        QTest::newRow("number") << QByteArray("3") << int(WatermarkContentMode::Date);
    }
    void contentModes() {
        QFETCH(QByteArray, member);
        QFETCH(int, mode);
        const auto s =
            readRecord<WatermarkSettings>(json(("{\"contentMode\":" + member + "}").constData()));
        QCOMPARE(int(s->contentMode), mode);
    }

    // Each row gives raw values and what normalized() should make of them: density becomes a whole
    // number in 0..100, titleSize a whole number in 12..40, opacity two decimals in 0.05..0.7, and
    // angle a whole number in -45..45. For example -24.6 becomes -25, 0.237 becomes 0.24 and 0.9
    // is clamped to 0.7.
    void normalized_data() {
        QTest::addColumn<double>("density");
        QTest::addColumn<double>("titleSize");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<double>("angle");
        QTest::addColumn<double>("nDensity");
        QTest::addColumn<double>("nTitleSize");
        QTest::addColumn<double>("nOpacity");
        QTest::addColumn<double>("nAngle");
        const double nan = std::nan("");
        QTest::newRow("in range") << 55.4 << 22.0 << 0.237 << -24.6 << 55.0 << 22.0 << 0.24
                                  << -25.0;
        // Halves go away from zero in both directions: 24.5 becomes 25 and -2.5 becomes -3.
        QTest::newRow("halves away from zero")
            << 24.5 << 12.5 << 0.245 << -2.5 << 25.0 << 13.0 << 0.25 << -3.0;
        QTest::newRow("upper bounds")
            << 100.5 << 40.4 << 0.9 << 44.5 << 100.0 << 40.0 << 0.7 << 45.0;
        QTest::newRow("lower bounds")
            << -0.4 << 11.5 << 0.01 << -45.5 << 0.0 << 12.0 << 0.05 << -45.0;
        // Values already on the grid stay as they are, while opacity 0.333 keeps two decimals and
        // becomes 0.33.
        QTest::newRow("thirds") << 1.0 << 20.0 << 0.333 << 0.0 << 1.0 << 20.0 << 0.33 << 0.0;
        // NaN maps to each field's lower bound, not to its default: density 0, titleSize 12,
        // opacity 0.05, angle -45.
        QTest::newRow("not a number") << nan << nan << nan << nan << 0.0 << 12.0 << 0.05 << -45.0;
        const double inf = std::numeric_limits<double>::infinity();
        // Infinities clamp like any out-of-range value: +inf goes to the upper bound and -inf
        // (titleSize here) to the lower one.
        QTest::newRow("infinities") << inf << -inf << inf << inf << 100.0 << 12.0 << 0.7 << 45.0;
    }
    void normalized() {
        QFETCH(double, density);
        QFETCH(double, titleSize);
        QFETCH(double, opacity);
        QFETCH(double, angle);
        // Only the four numeric fields are set; the rest keep what a default-constructed
        // WatermarkSettings holds.
        WatermarkSettings s;
        s.density = density;
        s.titleSize = titleSize;
        s.opacity = opacity;
        s.angle = angle;
        const WatermarkSettings n = s.normalized();
        // QTEST compares each field against the column of that name in the current row.
        QTEST(n.density, "nDensity");
        QTEST(n.titleSize, "nTitleSize");
        QTEST(n.opacity, "nOpacity");
        QTEST(n.angle, "nAngle");
    }

    // normalized() also upper-cases the colour and trims contentText before keeping at most 40
    // characters: two spaces, 41 ideographs and a newline become 40 ideographs.
    void normalizedTexts() {
        WatermarkSettings s;
        s.color = u"#0e9455"_s;
        s.contentText = u"  "_s + QString(41, u'字') + u"\n"_s;
        const WatermarkSettings n = s.normalized();
        QCOMPARE(n.color, u"#0E9455"_s);
        QCOMPARE(n.contentText, QString(40, u'字'));
        // Cut by user-perceived characters, never inside one.
        s.contentText = QString(39, u'a') + u"\U0001F468\u200D\U0001F469\u200D\U0001F467b"_s;
        QCOMPARE(s.normalized().contentText, s.contentText.chopped(1));
        // Normalising twice gives the same result as normalising once.
        QCOMPARE(s.normalized().normalized(), s.normalized());
    }

    void resolvedSubtitle() {
        // A fixed time makes the expected text exact: Date gives year-month-day, and Datetime adds
        // hours and minutes, both zero-padded.
        const QDateTime now(QDate(2026, 12, 15), QTime(8, 4));
        WatermarkSettings s;
        s.contentMode = WatermarkContentMode::None;
        QCOMPARE(s.resolvedSubtitle(now), QString());
        s.contentMode = WatermarkContentMode::Date;
        QCOMPARE(s.resolvedSubtitle(now), u"2026-12-15"_s);
        s.contentMode = WatermarkContentMode::Datetime;
        QCOMPARE(s.resolvedSubtitle(now), u"2026-12-15 08:04"_s);
        s.contentMode = WatermarkContentMode::Custom;
        s.contentText = u"   "_s;
        // Custom text made only of spaces resolves to an empty subtitle, since the text is trimmed
        // first.
        QCOMPARE(s.resolvedSubtitle(now), QString());
        s.contentText = u" "_s + QString(45, u'x');
        // Trimming happens here, but the 40-character limit belongs to normalized(), so all 45
        // characters come back.
        QCOMPARE(s.resolvedSubtitle(now), QString(45, u'x')); // not cut here
    }

    void names() {
        const auto r = readRecord<WatermarkNamesResponse>(
            json(R"({"names":[{"id":1,"name":"青檀","isDefault":1},{"name":"B"}],"activeId":1})"));
        QCOMPARE(r->names.size(), 2);
        QCOMPARE(r->names[0], (WatermarkNameItem{u"1"_s, u"青檀"_s, true}));
        QCOMPARE(r->names[1].id.size(), 36);
        QCOMPARE(r->names[1].isDefault, false);
        QCOMPARE(r->activeId, std::optional(u"1"_s));

        const auto bad =
            readRecord<WatermarkNamesResponse>(json(R"({"names":[3],"activeId":"x"})"));
        QVERIFY(bad->names.isEmpty());
        QCOMPARE(bad->activeId, std::optional(u"x"_s));

        const QJsonValue noId = json(R"({"name":"n"})");
        // Two reads of the same id-less item give different ids, so the id is generated afresh on
        // each read and does not come from the content.
        QVERIFY(readRecord<WatermarkNameItem>(noId)->id != readRecord<WatermarkNameItem>(noId)->id);
    }

    void settingsPayload() {
        // An empty response reads as a default-constructed one. A settings member that is an array
        // fails the whole read, while an empty object gives the default settings.
        QCOMPARE(readRecord<WatermarkSettingsResponse>(json("{}")), WatermarkSettingsResponse{});
        QVERIFY(!readRecord<WatermarkSettingsResponse>(json(R"({"settings":[]})")));
        QCOMPARE(readRecord<WatermarkSettingsResponse>(json(R"({"settings":{}})"))->settings,
                 std::optional(WatermarkSettings::defaults()));
    }

    void writing() {
        WatermarkSettings s;
        s.contentMode = WatermarkContentMode::Datetime;
        // Writing emits every member in a fixed order, whole numbers without a decimal point and
        // contentMode as its lowercase name; reading that output back must give an equal record.
        QCOMPARE(toJson(s),
                 QByteArray(R"({"density":55,"titleSize":22,"opacity":0.24,"angle":-24,)"
                            R"("color":"#FFFFFF","contentMode":"datetime","contentText":""})"));
        QCOMPARE(readRecord<WatermarkSettings>(QJsonDocument::fromJson(toJson(s)).object()), s);
    }
};

QTEST_GUILESS_MAIN(TestWatermarkRecords)
#include "tst_watermark_records.moc"
