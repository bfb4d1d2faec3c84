/*
 * Data-driven QtTest cases pin down how the flexible decoders read one JSON member that may arrive
 * as text, number, bool or some other kind. Each test wraps a raw member literal into {"k": ...},
 * parses it with the jsonObject helper, and compares the decoder's std::optional result with the
 * expected column; an empty optional means the value was rejected. The string decoder renders
 * numbers as whole-number text. The int64 and double decoders accept numbers and strictly
 * formatted strings. The bool decoder accepts only JSON bools and whole numbers. Two further tests
 * cover parseDouble at the limits of double range and the shape of newRecordId.
 */
#include "JsonHelpers.h"
#include "records/Flexible.h"

#include <QTest>

#include <cmath>

using namespace quillory;
using namespace Qt::StringLiterals;

// QTest columns and QFETCH need each optional type registered as a metatype, or the _data tables
// below would not compile.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<bool>)

namespace {
// Disengaged optionals named once, so rows that expect rejection read as noText, noInt and so on.
const std::optional<QString> noText;
const std::optional<qint64> noInt;
const std::optional<double> noDouble;
const std::optional<bool> noBool;
} // namespace

class TestFlexible : public QObject {
    Q_OBJECT

private slots:
    void string_data() {
        QTest::addColumn<QByteArray>("member");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::newRow("text") << QByteArray(R"("abc")") << std::optional(u"abc"_s);
        // An empty JSON string yields an engaged optional holding an empty QString, so presence
        // and emptiness stay distinct.
        QTest::newRow("empty text stays present")
            << QByteArray(R"("")") << std::optional(QString());
        QTest::newRow("whole number") << QByteArray("7") << std::optional(u"7"_s);
        QTest::newRow("negative") << QByteArray("-12") << std::optional(u"-12"_s);
        // 2^53+1 cannot be held exactly in a double, so expecting its exact digits requires the
        // decoder not to round whole numbers through a double.
        QTest::newRow("beyond double precision")
            << QByteArray("9007199254740993") << std::optional(u"9007199254740993"_s);
        QTest::newRow("int64 max")
            << QByteArray("9223372036854775807") << std::optional(u"9223372036854775807"_s);
        QTest::newRow("int64 min")
            << QByteArray("-9223372036854775808") << std::optional(u"-9223372036854775808"_s);
        // One past the int64 maximum is rejected rather than wrapped or clamped, so accepted whole
        // numbers span exactly the qint64 range.
        QTest::newRow("past int64") << QByteArray("9223372036854775808") << noText;
        // Fractions truncate toward zero: 12.9 gives "12", and -0.5 gives "0" rather than "-0".
        QTest::newRow("fraction truncates") << QByteArray("12.9") << std::optional(u"12"_s);
        QTest::newRow("negative fraction to zero") << QByteArray("-0.5") << std::optional(u"0"_s);
        // An exponent form is accepted when its value is whole and in range, so 1.5e3 gives 1500,
        // while 1e30 lies past int64 and is rejected.
        QTest::newRow("exponent whole") << QByteArray("1.5e3") << std::optional(u"1500"_s);
        QTest::newRow("huge") << QByteArray("1e30") << noText;
        // Bools, null, arrays and objects are never turned into text.
        QTest::newRow("bool") << QByteArray("true") << noText;
        QTest::newRow("null") << QByteArray("null") << noText;
        QTest::newRow("array") << QByteArray("[1]") << noText;
        QTest::newRow("object") << QByteArray("{}") << noText;
    }
    void string() {
        QFETCH(QByteArray, member);
        QFETCH(std::optional<QString>, expected);
        // The literal is spliced into {"k":...} so one table can carry any JSON value kind;
        // constData() hands the helper a NUL-terminated char pointer.
        const QJsonObject o = jsonObject(("{\"k\":" + member + "}").constData());
        QCOMPARE(decodeFlexibleString(o, "k"_L1), expected);
        // Each row also checks that an absent key gives an empty optional, whatever the type of
        // the member that is present.
        QCOMPARE(decodeFlexibleString(o, "missing"_L1), noText);
    }

    void int64_data() {
        QTest::addColumn<QByteArray>("member");
        QTest::addColumn<std::optional<qint64>>("expected");
        QTest::newRow("whole") << QByteArray("42") << std::optional<qint64>(42);
        // Digits above 2^53 and the int64 minimum must both come back exactly.
        QTest::newRow("exact above 2^53")
            << QByteArray("9007199254740993") << std::optional<qint64>(9007199254740993LL);
        QTest::newRow("min") << QByteArray("-9223372036854775808")
                             << std::optional<qint64>(std::numeric_limits<qint64>::min());
        // Numeric fractions truncate toward zero, so -3.7 gives -3, and out-of-range numbers such
        // as 1e30 are rejected instead of saturated.
        QTest::newRow("fraction") << QByteArray("-3.7") << std::optional<qint64>(-3);
        QTest::newRow("1e30") << QByteArray("1e30") << noInt;
        // A string is read as an integer with an optional leading sign. The rows below show this
        // is strict: empty text, a bare sign, padding, trailing letters and a decimal point are
        // all rejected.
        QTest::newRow("string") << QByteArray(R"("123")") << std::optional<qint64>(123);
        QTest::newRow("string plus") << QByteArray(R"("+5")") << std::optional<qint64>(5);
        QTest::newRow("string minus") << QByteArray(R"("-5")") << std::optional<qint64>(-5);
        QTest::newRow("string exact big")
            << QByteArray(R"("9007199254740993")") << std::optional<qint64>(9007199254740993LL);
        QTest::newRow("string max") << QByteArray(R"("9223372036854775807")")
                                    << std::optional<qint64>(std::numeric_limits<qint64>::max());
        // A string one past the qint64 maximum overflows and reads as absent.
        QTest::newRow("string overflow") << QByteArray(R"("9223372036854775808")") << noInt;
        QTest::newRow("string empty") << QByteArray(R"("")") << noInt;
        QTest::newRow("string sign only") << QByteArray(R"("-")") << noInt;
        QTest::newRow("string space") << QByteArray(R"(" 5")") << noInt;
        QTest::newRow("string letters") << QByteArray(R"("12ab")") << noInt;
        QTest::newRow("string decimal") << QByteArray(R"("1.5")") << noInt;
        // Digits outside ASCII, here full-width forms, are rejected even though Unicode classes
        // them as decimal digits.
        QTest::newRow("string full-width digits") << QByteArray(R"("１２")") << noInt;
        // The integer decoder does not map false to 0, unlike the way the bool decoder maps 0 to
        // false.
        QTest::newRow("bool") << QByteArray("false") << noInt;
        QTest::newRow("null") << QByteArray("null") << noInt;
    }
    void int64() {
        QFETCH(QByteArray, member);
        QFETCH(std::optional<qint64>, expected);
        const QJsonObject o = jsonObject(("{\"k\":" + member + "}").constData());
        QCOMPARE(decodeFlexibleInt64(o, "k"_L1), expected);
    }

    void doubles_data() {
        QTest::addColumn<QByteArray>("member");
        QTest::addColumn<std::optional<double>>("expected");
        // Plain numbers pass straight through. Strings follow a number grammar with an optional
        // sign and exponent, so "-1e-2" gives -0.01.
        QTest::newRow("number") << QByteArray("0.24") << std::optional(0.24);
        QTest::newRow("whole") << QByteArray("55") << std::optional(55.0);
        QTest::newRow("string") << QByteArray(R"("0.5")") << std::optional(0.5);
        QTest::newRow("string exponent") << QByteArray(R"("-1e-2")") << std::optional(-0.01);
        QTest::newRow("string plus") << QByteArray(R"("+2.5")") << std::optional(2.5);
        // The whole string must be consumed. A trailing letter, a leading space, a decimal comma,
        // empty text or stacked signs all reject the value.
        QTest::newRow("string trailing") << QByteArray(R"("0.3x")") << noDouble;
        QTest::newRow("string leading space") << QByteArray(R"(" 1")") << noDouble;
        QTest::newRow("string comma") << QByteArray(R"("1,5")") << noDouble;
        QTest::newRow("string empty") << QByteArray(R"("")") << noDouble;
        QTest::newRow("string double sign") << QByteArray(R"("+-1")") << noDouble;
        QTest::newRow("bool") << QByteArray("true") << noDouble;
        QTest::newRow("array") << QByteArray("[]") << noDouble;
    }
    void doubles() {
        QFETCH(QByteArray, member);
        QFETCH(std::optional<double>, expected);
        const QJsonObject o = jsonObject(("{\"k\":" + member + "}").constData());
        QCOMPARE(decodeFlexibleDouble(o, "k"_L1), expected);
    }

    void bools_data() {
        QTest::addColumn<QByteArray>("member");
        QTest::addColumn<std::optional<bool>>("expected");
        QTest::newRow("true") << QByteArray("true") << std::optional(true);
        QTest::newRow("false") << QByteArray("false") << std::optional(false);
        // Whole numbers map to bools as zero versus non-zero, so 2 and -1 are both true.
        QTest::newRow("1") << QByteArray("1") << std::optional(true);
        QTest::newRow("0") << QByteArray("0") << std::optional(false);
        QTest::newRow("2") << QByteArray("2") << std::optional(true);
        QTest::newRow("-1") << QByteArray("-1") << std::optional(true);
        // A fractional number maps to neither value, and bool-looking strings are rejected, so
        // text is never interpreted here.
        QTest::newRow("fraction") << QByteArray("0.5") << noBool;
        QTest::newRow("string true") << QByteArray(R"("true")") << noBool;
        QTest::newRow("string 1") << QByteArray(R"("1")") << noBool;
        QTest::newRow("null") << QByteArray("null") << noBool;
    }
    void bools() {
        QFETCH(QByteArray, member);
        QFETCH(std::optional<bool>, expected);
        const QJsonObject o = jsonObject(("{\"k\":" + member + "}").constData());
        QCOMPARE(decodeFlexibleBool(o, "k"_L1), expected);
    }

    void stringInfinityIsANumber() {
        // Overflowing text reads as the infinity strtod would give, not absent.
        const auto v = parseDouble(u"1e400");
        QVERIFY(v && std::isinf(*v) && *v > 0);
        // Underflow toward zero gives an engaged zero rather than an empty optional.
        QCOMPARE(parseDouble(u"-1e-400"), std::optional(-0.0));
    }

    // newRecordId yields 36 characters with four hyphens and no lower-case letters, and two calls
    // must differ, so ids are generated fresh each time.
    void newRecordIdIsUpperCaseUuid() {
        const QString a = newRecordId();
        QCOMPARE(a.size(), 36);
        QCOMPARE(a, a.toUpper());
        QCOMPARE(a.count(u'-'), 4);
        QVERIFY(a != newRecordId());
    }
};

// Runs the slots without a GUI application object. The moc include that follows supplies the
// Q_OBJECT code for a class defined in a .cpp file.
QTEST_GUILESS_MAIN(TestFlexible)
#include "tst_flexible.moc"
