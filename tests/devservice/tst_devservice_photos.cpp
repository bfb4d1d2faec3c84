// Photos, files, storage figures and quota, end to end through the client.

#include "ServiceFixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

using namespace quillory;
using namespace quillory::test;
using namespace Qt::StringLiterals;

namespace {

using Fields = QMap<QString, QString>;

// Builds the form fields an upload sends with the image. Details not given are sent as empty
// strings rather than left out, so every upload carries all four keys.
Fields details(const QString &title, const QString &album = {}, const QString &date = {},
               const QString &note = {}) {
    return {{u"title"_s, title}, {u"album"_s, album}, {u"purchaseDate"_s, date}, {u"note"_s, note}};
}

// Lists what the service has written under its files directory. Hidden files count too, so a
// dot-named leftover would show up in the counts these tests compare.
QStringList filesOnDisk(const ServiceFixture &f) {
    return QDir(f.dataDir() + u"/files"_s).entryList(QDir::Files | QDir::Hidden);
}

QString fileNameOf(const QString &url) {
    return url.section(u'/', -1);
}

} // namespace

class TestDevServicePhotos : public QObject {
    Q_OBJECT

private slots:
    void uploadStoresOriginalAndThumbnail_data();
    void uploadStoresOriginalAndThumbnail();
    void filesAreServedWithAndWithoutBearer();
    void uploadRefusesWhatIsNotAJpeg_data();
    void uploadRefusesWhatIsNotAJpeg();
    void updateStoresAllSixDetails();
    void updateRefusesBadDetails_data();
    void updateRefusesBadDetails();
    void deleteRemovesRowAndFiles();
    void anotherSpacesPhotoIsNotFound();
    void pathIdsAreDecodedOnce_data();
    void pathIdsAreDecodedOnce();
    void storageFiguresAreReal();
    void uploadsPastTheQuotaAreRefused();
    void oversizedUploadsGet413_data();
    void oversizedUploadsGet413();
    void dataSurvivesARestart();
    void strayFilesAreSweptAtStart();
};

// The expected thumbnails keep the aspect ratio with the longer side brought down to 480.
// 1600x1000 scales by 0.3 to 480x300, and 900x1800 scales by 480/1800 to 240x480. 320x200 already
// fits within 480, so it keeps its size and is not enlarged.
void TestDevServicePhotos::uploadStoresOriginalAndThumbnail_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("thumbSize");
    QTest::newRow("landscape") << QSize(1600, 1000) << QSize(480, 300);
    QTest::newRow("portrait") << QSize(900, 1800) << QSize(240, 480);
    QTest::newRow("small stays small") << QSize(320, 200) << QSize(320, 200);
}

void TestDevServicePhotos::uploadStoresOriginalAndThumbnail() {
    QFETCH(QSize, size);
    QFETCH(QSize, thumbSize);
    ServiceFixture f;
    f.addAccount(u"alice"_s);
    const QString token = f.signIn(u"alice"_s);
    const QByteArray jpeg = makeJpeg(size.width(), size.height());

    // The title, album and note are Chinese, and the note has a line break, so the check below
    // shows that text passes through upload and storage unchanged.
    const PhotoSingleResponse r = await(
        f.client().uploadPhoto(token, jpeg, u"IMG_0001.jpg"_s,
                               details(u"海边"_s, u"旅行"_s, u"2024-05-17"_s, u"一行\n两行"_s)));
    QVERIFY(r.photo.has_value());
    const PhotoItem &p = *r.photo;
    QCOMPARE(p.title, u"海边"_s);
    QCOMPARE(p.album, u"旅行"_s);
    QCOMPARE(p.purchaseDate, u"2024-05-17"_s);
    // dateShort is the month and day of purchaseDate: "2024-05-17" gives "05-17".
    QCOMPARE(p.dateShort, u"05-17"_s);
    QCOMPARE(p.note, u"一行\n两行"_s);
    QCOMPARE(p.sizeBytes, qint64(jpeg.size()));
    QVERIFY(p.createdAt.has_value());
    QVERIFY(QDateTime::fromString(*p.createdAt, Qt::ISODate).isValid());
    QVERIFY(p.url.startsWith(f.baseUrl() + u"/files/"_s));
    QVERIFY(p.thumbUrl.startsWith(f.baseUrl() + u"/files/"_s));
    // The original and the thumbnail are stored as separate files with separate URLs.
    QVERIFY(p.url != p.thumbUrl);

    // The original is kept byte for byte; the thumbnail is a smaller JPEG.
    QCOMPARE(f.download(p.url).body, jpeg);
    const QImage thumb = QImage::fromData(f.download(p.thumbUrl).body, "JPEG");
    QCOMPARE(thumb.size(), thumbSize);

    // Listing returns the same record, field for field, as the upload reply did, and it also
    // carries the tenant.
    const PhotosListResponse list = await(f.client().fetchPhotos(token));
    QCOMPARE(list.photos.size(), 1);
    QCOMPARE(list.photos.front(), p);
    QVERIFY(list.tenant.has_value());
}

void TestDevServicePhotos::filesAreServedWithAndWithoutBearer() {
    ServiceFixture f;
    f.addAccount(u"alice"_s);
    const QString token = f.signIn(u"alice"_s);
    const PhotoItem p =
        *await(f.client().uploadPhoto(token, makeJpeg(64, 48), u"a.jpg"_s, details(u"a"_s))).photo;

    // Serving a file does not depend on Authorization. No bearer, a valid token and a garbage
    // token all get the JPEG.
    for (const QString &bearer : {QString(), token, u"not-a-token"_s}) {
        const auto reply = f.download(p.url, bearer);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.contentType, QByteArray("image/jpeg"));
    }
    // 32 random hex digits; nothing else under /files is served.
    QCOMPARE(fileNameOf(p.url).size(), 36);
    // A well-formed name that was never issued, an encoded climb out of the files directory and
    // the database's own name all get a 404 envelope. toBool(true) means a missing "ok" would read
    // as true and fail, so the field must be present and false.
    for (const QString &path : {u"/files/0123456789abcdef0123456789abcdef.jpg"_s,
                                u"/files/..%2Fquillory.sqlite"_s, u"/files/quillory.sqlite"_s}) {
        const auto reply = f.raw("GET", path);
        QCOMPARE(reply.status, 404);
        QCOMPARE(reply.json.value(u"ok"_s).toBool(true), false);
    }
}

void TestDevServicePhotos::uploadRefusesWhatIsNotAJpeg_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("status");
    // A real PNG, built in memory, so this row is a valid image that is simply not a JPEG.
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    QTest::newRow("png") << png << u"UNSUPPORTED_IMAGE"_s << 415;
    QTest::newRow("text") << QByteArray("hello, not an image") << u"UNSUPPORTED_IMAGE"_s << 415;
    QTest::newRow("jpeg signature, then junk")
        << QByteArray("\xFF\xD8\xFF\xE0 junk junk junk") << u"UNSUPPORTED_IMAGE"_s << 415;
    // An empty file is refused as no file at all, with its own code and status, rather than as an
    // unsupported image.
    QTest::newRow("empty file") << QByteArray() << u"MISSING_FILE"_s << 400;
}

void TestDevServicePhotos::uploadRefusesWhatIsNotAJpeg() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, code);
    QFETCH(int, status);
    ServiceFixture f;
    f.addAccount(u"alice"_s);
    const QString token = f.signIn(u"alice"_s);
    // Whatever the reason for the refusal, it must leave neither a row in the list nor a file on
    // disk.
    const auto refusal =
        refusalOf(f.client().uploadPhoto(token, bytes, u"x.jpg"_s, details(u"x"_s)));
    QVERIFY(refusal.has_value());
    QCOMPARE(refusal->code, code);
    QCOMPARE(refusal->statusCode, status);
    QVERIFY(await(f.client().fetchPhotos(token)).photos.isEmpty());
    QVERIFY(filesOnDisk(f).isEmpty());
}

void TestDevServicePhotos::updateStoresAllSixDetails() {
    ServiceFixture f;
    f.addAccount(u"alice"_s);
    const QString token = f.signIn(u"alice"_s);
    const PhotoItem before =
        *await(f.client().uploadPhoto(token, makeJpeg(64, 48), u"a.jpg"_s, details(u"a"_s))).photo;

    // The six details are given in this order: title, album, date, note, star and shop. The padded
    // title is stored trimmed.
    const PhotoItem after =
        *await(f.client().updatePhoto(token, before.id, u" 新标题 "_s, u"家人"_s, u"2023-12-31"_s,
                                      u"备注"_s, u"某明星"_s, u"某店"_s))
             .photo;
    QCOMPARE(after.id, before.id);
    QCOMPARE(after.title, u"新标题"_s);
    QCOMPARE(after.album, u"家人"_s);
    QCOMPARE(after.purchaseDate, u"2023-12-31"_s);
    QCOMPARE(after.dateShort, u"12-31"_s);
    QCOMPARE(after.note, u"备注"_s);
    QCOMPARE(after.star, u"某明星"_s);
    QCOMPARE(after.shop, u"某店"_s);
    // Editing details leaves the stored file, and so its URL, untouched.
    QCOMPARE(after.url, before.url);
    QCOMPARE(await(f.client().fetchPhotos(token)).photos.front(), after);

    // Emptying every detail is a change too; "未分类" is no album.
    const PhotoItem cleared =
        *await(f.client().updatePhoto(token, before.id, {}, u"未分类"_s, {}, {}, {}, {})).photo;
    QCOMPARE(cleared.album, QString());
    QCOMPARE(cleared.star, QString());
    QCOMPARE(cleared.purchaseDate, QString());
    QCOMPARE(await(f.client().fetchPhotos(token)).photos.front(), cleared);
}

void TestDevServicePhotos::updateRefusesBadDetails_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("code");
    // Bodies are sent raw so the client's typed API cannot stop bad values. After each refusal,
    // the listed photo must still equal the one uploaded.
    QTest::newRow("number for a text") << QByteArray(R"({"title": 5})") << u"INVALID_ARGUMENT"_s;
    QTest::newRow("list for a text") << QByteArray(R"({"note": ["a"]})") << u"INVALID_ARGUMENT"_s;
    QTest::newRow("not a date") << QByteArray(R"({"purchaseDate": "17/05/2024"})")
                                << u"INVALID_DATE"_s;
    QTest::newRow("impossible date")
        << QByteArray(R"({"purchaseDate": "2024-02-30"})") << u"INVALID_DATE"_s;
    // A title of 101 characters is refused as too long.
    QTest::newRow("title too long")
        << (R"({"title": ")" + QByteArray(101, 'x') + R"("})") << u"TEXT_TOO_LONG"_s;
    // Text that does not parse and JSON that parses to an array rather than an object both count
    // as INVALID_JSON.
    QTest::newRow("malformed json") << QByteArray(R"({"title": )") << u"INVALID_JSON"_s;
    QTest::newRow("array body") << QByteArray(R"(["title"])") << u"INVALID_JSON"_s;
}

void TestDevServicePhotos::updateRefusesBadDetails() {
    QFETCH(QByteArray, body);
    QFETCH(QString, code);
    ServiceFixture f;
    f.addAccount(u"alice"_s);
    const QString token = f.signIn(u"alice"_s);
    const PhotoItem p =
        *await(f.client().uploadPhoto(token, makeJpeg(64, 48), u"a.jpg"_s, details(u"a"_s))).photo;
    const auto reply = f.raw("PUT", u"/api/admin/photos/"_s + p.id, body, token);
    QCOMPARE(reply.status, 400);
    QCOMPARE(reply.json.value(u"code"_s).toString(), code);
    QCOMPARE(await(f.client().fetchPhotos(token)).photos.front(), p);
}

void TestDevServicePhotos::deleteRemovesRowAndFiles() {
    ServiceFixture f;
    f.addAccount(u"alice"_s);
    const QString token = f.signIn(u"alice"_s);
    const PhotoItem gone =
        *await(f.client().uploadPhoto(token, makeJpeg(64, 48), u"a.jpg"_s, details(u"a"_s))).photo;
    const PhotoItem kept =
        *await(f.client().uploadPhoto(token, makeJpeg(64, 48), u"b.jpg"_s, details(u"b"_s))).photo;
    // Two photos each leave an original and a thumbnail, so four files.
    QCOMPARE(filesOnDisk(f).size(), 4);

    await(f.client().deletePhoto(token, gone.id));
    const QStringList files = filesOnDisk(f);
    QCOMPARE(files.size(), 2);
    QVERIFY(files.contains(fileNameOf(kept.url)) && files.contains(fileNameOf(kept.thumbUrl)));
    // The deleted original is no longer served.
    QCOMPARE(f.download(gone.url).status, 404);
    const PhotosListResponse list = await(f.client().fetchPhotos(token));
    QCOMPARE(list.photos.size(), 1);
    QCOMPARE(list.photos.front().id, kept.id);
    // Deleting the same id a second time is refused as not found.
    QUILLORY_EXPECT_REFUSAL(f.client().deletePhoto(token, gone.id), "PHOTO_NOT_FOUND", 404);
}

void TestDevServicePhotos::anotherSpacesPhotoIsNotFound() {
    ServiceFixture f;
    f.addAccount(u"alice"_s);
    f.addAccount(u"mallory"_s);
    const QString alice = f.signIn(u"alice"_s);
    const QString mallory = f.signIn(u"mallory"_s);
    const PhotoItem p =
        *await(f.client().uploadPhoto(alice, makeJpeg(64, 48), u"a.jpg"_s, details(u"a"_s))).photo;

    // Another account's photo answers 404 exactly like one that does not exist, for both edit and
    // delete. Alice's photo is left as it was.
    QUILLORY_EXPECT_REFUSAL(f.client().updatePhoto(mallory, p.id, u"x"_s, {}, {}, {}, {}, {}),
                            "PHOTO_NOT_FOUND", 404);
    QUILLORY_EXPECT_REFUSAL(f.client().deletePhoto(mallory, p.id), "PHOTO_NOT_FOUND", 404);
    QVERIFY(await(f.client().fetchPhotos(mallory)).photos.isEmpty());
    QCOMPARE(await(f.client().fetchPhotos(alice)).photos.front(), p);
}

// Each segment goes into the request line unaltered. Only a segment that decodes exactly once to
// "1" names the photo. "%31" gives "1" and is found. "%2531" gives "%31" and is not found; it
// would be found only if decoded a second time. "1%2F" gives "1/", which is not "1".
void TestDevServicePhotos::pathIdsAreDecodedOnce_data() {
    QTest::addColumn<QString>("segment"); // as sent, already encoded
    QTest::addColumn<bool>("found");
    QTest::newRow("plain") << u"1"_s << true;
    QTest::newRow("encoded digit") << u"%31"_s << true;
    QTest::newRow("encoded slash after the id") << u"1%2F"_s << false;
    QTest::newRow("dot dot") << u"%2E%2E"_s << false;
    QTest::newRow("climbing") << u"..%2F..%2Fapi%2Fme"_s << false;
    QTest::newRow("double encoded") << u"%2531"_s << false;
    QTest::newRow("space") << u"1%20"_s << false;
    QTest::newRow("chinese") << u"%E7%85%A7"_s << false;
}

void TestDevServicePhotos::pathIdsAreDecodedOnce() {
    QFETCH(QString, segment);
    QFETCH(bool, found);
    ServiceFixture f;
    f.addAccount(u"alice"_s);
    const QString token = f.signIn(u"alice"_s);
    const PhotoItem p =
        *await(f.client().uploadPhoto(token, makeJpeg(64, 48), u"a.jpg"_s, details(u"a"_s))).photo;
    // The first photo in a fresh fixture gets id "1", which every row relies on.
    QCOMPARE(p.id, u"1"_s);
    const QByteArray body = R"({"title": "changed"})";
    // Writing the HTTP bytes directly keeps the client from re-encoding the path. Connection:
    // close ends the exchange after the one reply.
    const auto reply = f.wire(
        "PUT /api/admin/photos/" + segment.toLatin1() +
        " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token.toLatin1() +
        "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
        "\r\nConnection: close\r\n\r\n" + body);
    QCOMPARE(reply.status, found ? 200 : 404);
    if (!found)
        QCOMPARE(reply.json.value(u"code"_s).toString(), u"PHOTO_NOT_FOUND"_s);
    // A refused request must not have renamed the photo.
    QCOMPARE(await(f.client().fetchPhotos(token)).photos.front().title,
             found ? u"changed"_s : u"a"_s);
}

void TestDevServicePhotos::storageFiguresAreReal() {
    ServiceFixture f;
    f.addAccount(u"alice"_s);
    const QString token = f.signIn(u"alice"_s);
    // Before any upload, the space reports nothing used and no photos.
    const StorageInfo empty = *await(f.client().fetchStorage(token)).storage;
    QCOMPARE(empty.usedBytes, 0);
    QCOMPARE(empty.photoCount, 0);

    for (int i = 0; i < 3; ++i)
        await(f.client().uploadPhoto(token, makeJpeg(400 + i * 100, 300), u"a.jpg"_s, {}));
    qint64 onDisk = 0;
    for (const QString &name : filesOnDisk(f))
        onDisk += QFile(f.dataDir() + u"/files/"_s + name).size();

    const StorageInfo s = *await(f.client().fetchStorage(token)).storage;
    // Used bytes equal the sizes of every file on disk, thumbnails included.
    QCOMPARE(s.usedBytes, onDisk);
    // The default total is 50 × 1024 × 1024 bytes.
    QCOMPARE(s.totalBytes, 52428800);
    QCOMPARE(s.photoCount, 3);
    // The percent is used over total, rounded to two decimal places. For example, 26214 bytes used
    // gives 262140000 / 52428800 = 4.99992, which rounds to 5 and then divides by 100 to give
    // 0.05.
    QCOMPARE(s.percent, std::round(double(onDisk) * 10000.0 / 52428800.0) / 100);
    QVERIFY(s.plans.has_value());
    QCOMPARE(s.plans->size(), 2);
    // Each of the two plans has a name, a label, and a positive size, price and duration.
    for (const StoragePlan &plan : *s.plans) {
        QVERIFY(!plan.name.isEmpty());
        QVERIFY(plan.bytes.value_or(0) > 0);
        QVERIFY(plan.priceCents.value_or(0) > 0);
        QVERIFY(plan.durationDays.value_or(0) > 0);
        QVERIFY(plan.label.has_value());
    }
}

void TestDevServicePhotos::uploadsPastTheQuotaAreRefused() {
    // The quota is shrunk to 60 KiB through the config callback, so a few uploads reach it.
    ServiceFixture f([](dev::ServiceConfig &c) { c.quotaBytes = 60 * 1024; });
    f.addAccount(u"alice"_s);
    const QString token = f.signIn(u"alice"_s);
    const QByteArray jpeg = makeJpeg(600, 400, 95);
    // Keeping the image between 10 and 30 KiB means the quota is reached within the loop's ten
    // tries.
    QVERIFY(jpeg.size() > 10 * 1024 && jpeg.size() < 30 * 1024);

    int stored = 0;
    std::optional<APIError> refusal;
    // The loop stops at the first refusal or after 10 uploads. If the quota were never enforced,
    // the has_value check fails instead of the loop running forever.
    while (!refusal && stored < 10) {
        refusal = refusalOf(f.client().uploadPhoto(token, jpeg, u"a.jpg"_s, {}));
        stored += refusal ? 0 : 1;
    }
    QVERIFY(refusal.has_value());
    QCOMPARE(refusal->code, u"STORAGE_FULL"_s);
    QCOMPARE(refusal->message, u"空间容量不足"_s);
    QVERIFY(stored >= 1);
    const StorageInfo s = *await(f.client().fetchStorage(token)).storage;
    QCOMPARE(s.photoCount, stored);
    QVERIFY(s.usedBytes <= s.totalBytes);
    // Each stored photo left two files, and the refused one left none.
    QCOMPARE(filesOnDisk(f).size(), 2 * stored);
}

void TestDevServicePhotos::oversizedUploadsGet413_data() {
    QTest::addColumn<qint64>("fileBytes");
    QTest::addColumn<QString>("code");
    // Just over the cap: the body passes the connection guard and the
    // upload itself refuses the file.
    QTest::newRow("file over 20 MB") << qint64(20 * 1024 * 1024 + 1) << u"FILE_TOO_LARGE"_s;
    // Far over: refused from the request head, before the body is read.
    QTest::newRow("body over the limit") << qint64(24 * 1024 * 1024) << u"PAYLOAD_TOO_LARGE"_s;
}

void TestDevServicePhotos::oversizedUploadsGet413() {
    QFETCH(qint64, fileBytes);
    QFETCH(QString, code);
    ServiceFixture f;
    f.addAccount(u"alice"_s);
    const QString token = f.signIn(u"alice"_s);
    // The buffer is zero-filled except for its first three bytes. The rows then check the 413
    // status and which of the two codes each size draws.
    QByteArray big(fileBytes, '\0');
    big[0] = char(0xFF);
    big[1] = char(0xD8);
    big[2] = char(0xFF);
    const auto refusal = refusalOf(f.client().uploadPhoto(token, big, u"big.jpg"_s, {}));
    QVERIFY(refusal.has_value());
    QCOMPARE(refusal->statusCode, 413);
    QCOMPARE(refusal->code, code);
    // The service carries on.
    QVERIFY(await(f.client().uploadPhoto(token, makeJpeg(64, 48), u"a.jpg"_s, {})).photo);
    QCOMPARE(await(f.client().fetchPhotos(token)).photos.size(), 1);
}

void TestDevServicePhotos::dataSurvivesARestart() {
    ServiceFixture f;
    f.addAccount(u"alice"_s);
    const QString token = f.signIn(u"alice"_s);
    const PhotoItem p = *await(f.client().uploadPhoto(token, makeJpeg(300, 200), u"a.jpg"_s,
                                                      details(u"留存"_s, u"旅行"_s)))
                             .photo;
    // The space is renamed so the restart has a non-default name to keep.
    await(f.client().updateProfile(token, u"新空间"_s));
    const PhotosListResponse before = await(f.client().fetchPhotos(token));

    // The restart reuses the data directory. The token issued before it is still accepted after.
    f.restart();
    // The same session, photos, files and space name after a restart.
    const PhotosListResponse after = await(f.client().fetchPhotos(token));
    QCOMPARE(after.photos.size(), 1);
    QCOMPARE(after.photos.front().title, u"留存"_s);
    QCOMPARE(after.photos.front().sizeBytes, p.sizeBytes);
    // The tenant record, including the new space name, is unchanged across the restart.
    QCOMPARE(after.tenant, before.tenant);
    QCOMPARE(f.download(after.photos.front().url).status, 200);
}

void TestDevServicePhotos::strayFilesAreSweptAtStart() {
    ServiceFixture f;
    f.addAccount(u"alice"_s);
    const QString token = f.signIn(u"alice"_s);
    const PhotoItem p =
        *await(f.client().uploadPhoto(token, makeJpeg(64, 48), u"a.jpg"_s, {})).photo;
    // What a process killed mid-upload or mid-delete can leave behind.
    const QString dir = f.dataDir() + u"/files/"_s;
    // One name has the bare 32-hex shape and one has an extra suffix. No row refers to either.
    for (const QString &stray : {u"0123456789abcdef0123456789abcdef.jpg"_s,
                                 u"0123456789abcdef0123456789abcdef.jpg.XyZ123"_s}) {
        QFile file(dir + stray);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("stray");
    }
    // The photo's two files plus the two strays make four.
    QCOMPARE(filesOnDisk(f).size(), 4);
    f.restart();
    // Starting up removes both strays and keeps the files the photo row refers to.
    QCOMPARE(filesOnDisk(f).size(), 2);
    // A new port after the restart.
    QCOMPARE(f.download(f.baseUrl() + u"/files/"_s + fileNameOf(p.url)).status, 200);
    QCOMPARE(f.download(f.baseUrl() + u"/files/"_s + fileNameOf(p.thumbUrl)).status, 200);
}

QTEST_GUILESS_MAIN(TestDevServicePhotos)
#include "tst_devservice_photos.moc"
