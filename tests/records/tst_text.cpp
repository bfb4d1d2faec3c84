/*
 * Covers the text, byte-size, date and JSON-writing helpers. text::trimmed strips Unicode white
 * space from both ends. The grapheme functions count and cut by user-perceived characters, so
 * combining marks, emoji sequences, flags and CRLF are never split. formatBytes picks a unit by
 * powers of 1024. dates hands out shared formatters for fixed patterns. JsonWriter builds JSON
 * bytes through chained calls whose begin and end calls must nest.
 */
#include "records/ByteFormat.h"
#include "records/DateFormatters.h"
#include "records/JsonWriter.h"
#include "records/Text.h"

#include <QTest>
#include <QTimeZone>

using namespace quillory;
using namespace Qt::StringLiterals;

class TestText : public QObject {
    Q_OBJECT

private slots:
    void trimming_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ascii spaces") << u"  a b  "_s << u"a b"_s;
        QTest::newRow("tabs and newlines") << u"\t\r\na\n"_s << u"a"_s;
        QTest::newRow("ideographic space") << u"\u3000名字\u3000"_s << u"名字"_s;
        QTest::newRow("no-break and line separator") << u"\u00A0x\u2028"_s << u"x"_s;
        QTest::newRow("next line") << u"\u0085x"_s << u"x"_s;
        // U+200B is a format character, not white space, so it survives trimming.
        QTest::newRow("zero width space is not white space") << u"\u200Bx"_s << u"\u200Bx"_s;
        // Text made only of white space trims to an empty string.
        QTest::newRow("only white space") << u" \n "_s << QString();
    }
    void trimming() {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(text::trimmed(input), expected);
    }

    void graphemes_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        QTest::newRow("empty") << QString() << 0 << QString();
        QTest::newRow("ascii") << u"abc"_s << 3 << u"a"_s;
        QTest::newRow("chinese") << u"青檀集"_s << 3 << u"青"_s;
        // A letter followed by a combining acute is one grapheme, and the precomposed é is
        // another, so the total is three.
        QTest::newRow("combining accent") << u"e\u0301t\u00E9"_s << 3 << u"e\u0301"_s;
        QTest::newRow("family emoji") << u"\U0001F468\u200D\U0001F469\u200D\U0001F467x"_s << 2
                                      << u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s;
        QTest::newRow("flag") << u"\U0001F1E8\U0001F1F3!"_s << 2 << u"\U0001F1E8\U0001F1F3"_s;
        // CR followed by LF forms a single grapheme, so the count is two.
        QTest::newRow("crlf is one") << u"\r\nx"_s << 2 << u"\r\n"_s;
    }
    void graphemes() {
        QFETCH(QString, input);
        QFETCH(int, count);
        QFETCH(QString, first);
        QCOMPARE(text::graphemeCount(input), count);
        QCOMPARE(text::firstGrapheme(input), first);
    }

    void cuts() {
        // The flag is two regional indicators, four UTF-16 units, yet counts as one grapheme in
        // every cut below.
        const QString s = u"a\U0001F1E8\U0001F1F3bcd"_s;
        QCOMPARE(text::firstGraphemes(s, 2), u"a\U0001F1E8\U0001F1F3"_s);
        QCOMPARE(text::lastGraphemes(s, 4), u"\U0001F1E8\U0001F1F3bcd"_s);
        // Asking for more graphemes than exist returns the whole string, and a start past the end
        // gives an empty string.
        QCOMPARE(text::lastGraphemes(s, 10), s);
        QCOMPARE(text::midGraphemes(s, 1, 2), u"\U0001F1E8\U0001F1F3b"_s);
        QCOMPARE(text::midGraphemes(s, 9, 2), QString());
    }

    void formatBytes_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("expected");
        // Below 1024 the value prints as bytes, negatives included. KB is rounded to a whole
        // number with halves going up, so 1536 gives 2 KB and 1048575 gives 1024 KB, not 1.0 MB.
        QTest::newRow("negative") << qint64(-5) << u"-5 B"_s;
        QTest::newRow("zero") << qint64(0) << u"0 B"_s;
        QTest::newRow("1023") << qint64(1023) << u"1023 B"_s;
        QTest::newRow("1024") << qint64(1024) << u"1 KB"_s;
        QTest::newRow("1536 rounds half up") << qint64(1536) << u"2 KB"_s;
        QTest::newRow("just below a MB") << qint64(1048575) << u"1024 KB"_s;
        // MB and GB use one decimal place, and GB is the largest unit, so 1024 GB still prints in
        // GB.
        QTest::newRow("1 MB") << qint64(1048576) << u"1.0 MB"_s;
        QTest::newRow("50 MB") << qint64(52428800) << u"50.0 MB"_s;
        QTest::newRow("5 GB") << qint64(5368709120) << u"5.0 GB"_s;
        QTest::newRow("huge stays GB") << qint64(1) * 1024 * 1024 * 1024 * 1024 << u"1024.0 GB"_s;
    }
    void formatBytes() {
        QFETCH(qint64, bytes);
        QFETCH(QString, expected);
        QCOMPARE(quillory::formatBytes(bytes), expected);
    }

    void dateFormatters() {
        const QDateTime moment(QDate(2026, 3, 7), QTime(9, 5, 30));
        QCOMPARE(dates::ymd().format(moment), u"2026-03-07"_s);
        // Hours are zero-padded 24-hour values: 9:05 gives 09:05, and 21:00 stays 21:00.
        QCOMPARE(dates::ymdHM().format(moment), u"2026-03-07 09:05"_s);
        QCOMPARE(dates::ymdHM().format(QDateTime(QDate(2026, 3, 7), QTime(21, 0))),
                 u"2026-03-07 21:00"_s);
        QCOMPARE(dates::ymd().parseDate(u"2025-12-31"_s), std::optional(QDate(2025, 12, 31)));
        // parseDate returns an empty optional for an impossible month or for text that does not
        // match the pattern.
        QVERIFY(!dates::ymd().parseDate(u"2025-13-01"_s));
        QVERIFY(!dates::ymd().parseDate(u"yesterday"_s));
        // One shared instance per pattern.
        QCOMPARE(&dates::ymd(), &dates::ymd());
    }

    void jsonWriterKeepsOrderAndEscapes() {
        JsonWriter w;
        // member writes a key and its value, and key followed by beginArray nests an array under
        // that key. The empty optional member produces no output at all.
        w.beginObject()
            .member(u"z", u"a\"b\\c\n\u0001"_s)
            .member(u"a", qint64(-9007199254740993LL))
            .member(u"m", 0.24)
            .member(u"neg0", -0.0)
            .member(u"nan", std::nan(""))
            .member(u"absent", std::optional<QString>())
            .member(u"yes", true)
            .key(u"list")
            .beginArray()
            .value(qint64(1))
            .beginObject()
            .endObject()
            .endArray()
            .member(u"汉", u"字"_s)
            .endObject();
        QCOMPARE(w.take(), QByteArray("{\"z\":\"a\\\"b\\\\c\\n\\u0001\",\"a\":-9007199254740993,"
                                      "\"m\":0.24,\"neg0\":0,\"nan\":null,\"yes\":true,"
                                      "\"list\":[1,{}],\"\xE6\xB1\x89\":\"\xE5\xAD\x97\"}"));
    }
};

QTEST_GUILESS_MAIN(TestText)
#include "tst_text.moc"
