/*
 * Record-level tests read photo and storage replies through readEnvelope and readRecord. A
 * ReadContext whose base URL turns relative file addresses into absolute ones is passed where
 * needed. The tests check how loose server data is normalized: numbers given as strings are
 * accepted, missing ids are generated, and display helpers supply fallbacks. A bad element inside
 * a list empties that list instead of failing the record. Nested single-object members treat
 * absent or null as empty but fail the record on a wrong type. The last test writes records with
 * toJson and checks that reading the output gives equal records.
 */
#include "JsonHelpers.h"
#include "records/Envelope.h"
#include "records/PhotoRecords.h"

#include <QTest>

using namespace quillory;
using namespace Qt::StringLiterals;

namespace {
// Every read in this file that takes a context resolves relative addresses against this base URL.
const ReadContext ctx{u"https://svc.example"_s};
}

class TestPhotoRecords : public QObject {
    Q_OBJECT

private slots:
    void looseListFixture() {
        // The fixture is read through the envelope, so both the wrapper and its data payload must
        // parse.
        const auto env = readEnvelope<PhotosListResponse>(fixture(u"photos_loose.json"_s), ctx);
        QVERIFY(env && env->data);
        const QList<PhotoItem> &photos = env->data->photos;
        QCOMPARE(photos.size(), 3);

        const PhotoItem &a = photos[0];
        QCOMPARE(a.id, u"101"_s);
        QCOMPARE(a.title, u"未命名照片"_s);
        QCOMPARE(a.purchaseDate, u"2026-05-04"_s);
        QCOMPARE(a.dateShort, u"05-04"_s);
        QCOMPARE(a.url, u"https://svc.example/files/a.jpg"_s);
        QCOMPARE(a.thumbUrl, a.url);
        // subtitleLine joins the display category and the short date label with a middle dot.
        QCOMPARE(a.subtitleLine(), u"未分类 · 05-04"_s);
        // This item has no size, which is held as an empty optional rather than zero.
        QVERIFY(!a.sizeBytes);

        const PhotoItem &b = photos[1];
        QCOMPARE(b.album, QString());
        // An empty album shows as a fixed fallback category label.
        QCOMPARE(b.displayCategory(), u"未分类"_s);
        QCOMPARE(b.url, u"https://svc.example/files/b.jpg"_s);
        QCOMPARE(b.thumbUrl, u"https://cdn.example.com/b_t.jpg"_s);
        QCOMPARE(b.sizeBytes, std::optional<qint64>(2048));
        QCOMPARE(b.dateShort, QString()); // present and empty: no fallback
        // The fallback happens at display time instead: shortDateLabel derives the label from
        // purchaseDate.
        QCOMPARE(b.shortDateLabel(), u"11-20"_s);
        QCOMPARE(b.star, u"5"_s);

        const PhotoItem &c = photos[2];
        QCOMPARE(c.album, u"旅行"_s);
        QCOMPARE(c.url, u"https://svc.example/HTTPS://x/y.jpg"_s); // the prefix test is exact
        QCOMPARE(c.sizeBytes, std::optional<qint64>(1500));
        QCOMPARE(c.shortDateLabel(), u"6-1-2"_s); // the last five characters
        QCOMPARE(c.subtitleLine(), u"旅行 · 6-1-2"_s);

        // The tenant block of the same payload is read into an optional Tenant and compared as a
        // whole.
        QCOMPARE(env->data->tenant, std::optional(Tenant{u"5"_s, u"家"_s, u"ABC234"_s}));
    }

    // Two reads of the same id-less object must get different generated ids, so the id is created
    // per read and not derived from the content.
    void missingIdsAreFreshEachRead() {
        const QJsonValue v = json(R"({"title":"x"})");
        const auto a = readRecord<PhotoItem>(v, ctx);
        const auto b = readRecord<PhotoItem>(v, ctx);
        QCOMPARE(a->id.size(), 36);
        QVERIFY(a->id != b->id);
    }

    void resolveURL_data() {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("expected");
        // An empty address stays empty instead of becoming the bare base URL.
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("https") << u"https://a/b"_s << u"https://a/b"_s;
        QTest::newRow("http") << u"http://a/b"_s << u"http://a/b"_s;
        QTest::newRow("path") << u"/f/1.jpg"_s << u"https://svc.example/f/1.jpg"_s;
        // A relative address joins the base with exactly one slash between them, whether or not it
        // starts with one.
        QTest::newRow("relative") << u"f/1.jpg"_s << u"https://svc.example/f/1.jpg"_s;
        QTest::newRow("upper-case scheme is relative")
            << u"Https://a"_s << u"https://svc.example/Https://a"_s;
    }
    void resolveURL() {
        QFETCH(QString, raw);
        QFETCH(QString, expected);
        QCOMPARE(PhotoItem::resolveURL(raw, ctx.baseURL), expected);
    }

    void shortDateLabel_data() {
        QTest::addColumn<QString>("dateShort");
        QTest::addColumn<QString>("purchaseDate");
        QTest::addColumn<QString>("expected");
        QTest::newRow("given") << u"03-01"_s << u"2026-12-31"_s << u"03-01"_s;
        QTest::newRow("from date") << QString() << u"2026-12-31"_s << u"12-31"_s;
        // The rows show the fallback: 2026-12-31, alone or followed by a time, gives 12-31, while
        // the nine-character 2026-1-31 is returned whole rather than cut.
        QTest::newRow("date with time") << QString() << u"2026-12-31 08:00"_s << u"12-31"_s;
        QTest::newRow("nine characters") << QString() << u"2026-1-31"_s << u"2026-1-31"_s;
        QTest::newRow("nothing") << QString() << QString() << QString();
    }
    void shortDateLabel() {
        QFETCH(QString, dateShort);
        QFETCH(QString, purchaseDate);
        QFETCH(QString, expected);
        PhotoItem p;
        p.dateShort = dateShort;
        p.purchaseDate = purchaseDate;
        QCOMPARE(p.shortDateLabel(), expected);
        // subtitleLine uses the same label and drops the separator when the label is empty.
        QCOMPARE(p.subtitleLine(), expected.isEmpty() ? u"未分类"_s : u"未分类 · "_s + expected);
    }

    void listFailsWholeOnBadElement() {
        // A list with one non-object element reads as an empty list while the enclosing record
        // still succeeds. A photos member of the wrong type behaves the same.
        const auto r = readRecord<PhotosListResponse>(json(R"({"photos":[{"id":"a"},3]})"), ctx);
        QVERIFY(r);
        QVERIFY(r->photos.isEmpty());
        QVERIFY(readRecord<PhotosListResponse>(json(R"({"photos":"x"})"), ctx)->photos.isEmpty());
        // A reply without "photos" still reads.
        const auto env = readEnvelope<PhotosListResponse>(QByteArray(R"({"ok":true,"data":{}})"));
        QVERIFY(env->data && env->data->photos.isEmpty());
    }

    void singlePhotoPayload() {
        // Absent and null photo both give the default response, while a non-object photo fails the
        // whole read.
        QCOMPARE(readRecord<PhotoSingleResponse>(json("{}"), ctx), PhotoSingleResponse{});
        QCOMPARE(readRecord<PhotoSingleResponse>(json(R"({"photo":null})"), ctx),
                 PhotoSingleResponse{});
        QVERIFY(!readRecord<PhotoSingleResponse>(json(R"({"photo":"x"})"), ctx));
        QCOMPARE(readRecord<PhotoSingleResponse>(json(R"({"photo":{"id":"z"}})"), ctx)->photo->id,
                 u"z"_s);
    }

    void storage() {
        // An empty storage object is filled with defaults: a total of 52428800 bytes (50 ×
        // 1048576), zero used, and no photo count or plans.
        const auto empty = readRecord<StorageResponse>(json(R"({"storage":{}})"), ctx);
        QVERIFY(empty && empty->storage);
        QCOMPARE(empty->storage->totalBytes, 52428800);
        QCOMPARE(empty->storage->usedBytes, 0);
        QVERIFY(!empty->storage->photoCount);
        QVERIFY(!empty->storage->plans);
        QCOMPARE(readRecord<StorageResponse>(json(R"({"storage":null})"), ctx), StorageResponse{});
        QVERIFY(!readRecord<StorageResponse>(json(R"({"storage":"full"})"), ctx));

        // Numeric fields accept strings such as "1024", "3" and "50.5", expired 0 reads as false,
        // and a plan without an id receives a generated 36-character one.
        const auto full = readRecord<StorageInfo>(
            json(R"({"usedBytes":"1024","totalBytes":2048,"photoCount":"3","percent":"50.5",
                     "expired":0,"plans":[{"name":"基础","bytes":"1073741824","priceCents":600,
                     "durationDays":30,"label":"热门"}]})"),
            ctx);
        QCOMPARE(full->usedBytes, 1024);
        QCOMPARE(full->photoCount, std::optional<qint64>(3));
        QCOMPARE(full->percent, 50.5);
        QCOMPARE(full->expired, std::optional(false));
        QCOMPARE(full->plans->size(), 1);
        QCOMPARE(full->plans->at(0).bytes, std::optional<qint64>(1073741824));
        QCOMPARE(full->plans->at(0).id.size(), 36);

        // Unlike the photo list, a bad plan list leaves plans disengaged rather than an engaged
        // empty list.
        const auto badPlans = readRecord<StorageInfo>(json(R"({"plans":[{"name":"a"},1]})"), ctx);
        QVERIFY(!badPlans->plans);
    }

    // StorageInfo::empty() sets photoCount to 0, expired to false and plans to an engaged empty
    // list, so it differs from a default-constructed StorageInfo.
    void storageEmptyConstant() {
        const StorageInfo e = StorageInfo::empty();
        QCOMPARE(e.totalBytes, 52428800);
        QCOMPARE(e.photoCount, std::optional<qint64>(0));
        QCOMPARE(e.expired, std::optional(false));
        QVERIFY(e.plans && e.plans->isEmpty());
        QVERIFY(!(e == StorageInfo{}));
    }

    void writingUsesPrimaryKeys() {
        const auto env = readEnvelope<PhotosListResponse>(fixture(u"photos_loose.json"_s), ctx);
        // The first item is written alone to check the key order and the key names used.
        const QByteArray out = toJson(env->data->photos[0]);
        QVERIFY(out.startsWith(R"({"id":"101","title":)"));
        // Output starts with id and then title, and none of _id, fileUrl or sizeBytes appear as
        // keys.
        QVERIFY(!out.contains("_id") && !out.contains("fileUrl") && !out.contains("sizeBytes"));
        // Re-reading what was written gives equal records (the addresses are absolute now).
        const auto again = readRecord<PhotosListResponse>(
            QJsonDocument::fromJson(toJson(*env->data)).object(), ctx);
        QCOMPARE(again, env->data);
        // Equal records must also hash equally, keeping qHash consistent with operator==.
        QCOMPARE(qHash(again->photos[1]), qHash(env->data->photos[1]));
    }
};

QTEST_GUILESS_MAIN(TestPhotoRecords)
#include "tst_photo_records.moc"
