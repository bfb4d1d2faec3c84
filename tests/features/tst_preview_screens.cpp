// The preview screen's and the batch save's actions: against the reference
// service for the real flows, against scripted servers for what the service
// never does (a foreign photo address, an undecodable body, a refusal).
#include "ImageBytes.h"
#include "ServiceFixture.h"
#include "features/gallery/PhotoEditController.h"
#include "features/preview/BatchExportController.h"
#include "features/preview/PhotoPreviewController.h"
#include "platform/BiometricAuthenticator.h"
#include "service/ScriptedServer.h"
#include "state/AppState.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quillory;
using namespace quillory::test;
using namespace Qt::StringLiterals;

namespace {

// The photo library folder of one test.
struct LibraryFolder {
    // Points the photo library at this test's temporary folder through the environment, so the
    // saves under test write where files() looks; the destructor unsets it again so a later test
    // does not write into a removed folder.
    LibraryFolder() { qputenv("QUILLORY_PHOTO_LIBRARY", dir.path().toUtf8()); }
    ~LibraryFolder() { qunsetenv("QUILLORY_PHOTO_LIBRARY"); }
    QStringList files() const {
        // Counts only plain files ending in .jpg, sorted by name, so first() names the same file
        // each time and other files in the folder are ignored.
        return QDir(dir.path()).entryList({u"*.jpg"_s}, QDir::Files, QDir::Name);
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

// An AppState of a client for `baseURL`, with fakes for the device services.
struct State {
    // Members are built in declaration order, not initialiser order: dir comes before preferences
    // so dir.filePath runs on a live temporary folder, and state comes last because it takes the
    // addresses of the four members before it.
    explicit State(const QString &baseURL)
        : client(baseURL,
                 ClientOptions{std::chrono::milliseconds(2000), std::chrono::milliseconds(4000)})
        , keychain(std::make_shared<MemoryCredentialBackend>())
        , preferences(dir.filePath(u"prefs.ini"_s))
        , state(AppStateDeps{&client, &keychain, &preferences, &biometrics}) {
        // A one-minute toast keeps the last message in place across the awaits, so toast() still
        // reads it when the test compares.
        state.setToastDuration(std::chrono::minutes(1));
    }
    // Yields an empty string while no toast is shown, so a test can compare against QString().
    QString toast() const { return state.toastMessage().value_or(QString()); }

    QTemporaryDir dir;
    APIClient client;
    KeychainStore keychain;
    Preferences preferences;
    NoBiometricAuthenticator biometrics;
    AppState state;
};

// A signed-in member of the reference service with `sources` as photos.
struct Library {
    // service is declared before app, so its base URL exists when app's client is built; the
    // constructor then signs in, uploads each source and loads the library.
    explicit Library(const QList<QByteArray> &sources)
        : app(service.baseUrl()) {
        service.addAccount(u"ALICE"_s);
        await(app.state.login(u"alice"_s, QString::fromLatin1(ServiceFixture::kPassword)));
        // Photo i gets the title 图 i and a purchase date whose day is the single digit i, so the
        // date pattern only stays well-formed for up to nine sources.
        int i = 0;
        for (const QByteArray &jpeg : sources) {
            ++i;
            await(app.client.uploadPhoto(
                *app.state.token(), jpeg, u"p.jpg"_s,
                {{u"title"_s, u"图 %1"_s.arg(i)}, {u"purchaseDate"_s, u"2026-01-0%1"_s.arg(i)}}));
        }
        // Loading after the uploads fills photos() and photoModel(), which the tests read before
        // opening a preview.
        await(app.state.refreshAll());
    }
    AppState &state() { return app.state; }

    ServiceFixture service;
    State app;
};

// The libjpeg quality whose luminance table is closest to the file's first
// quantisation table; -1 without one.
int estimatedJpegQuality(const QByteArray &jpeg) {
    // The 64 reference values in natural order that each candidate quality scales and compares
    // with the file's table.
    static const int base[64] = {16,  11, 12, 14,  12,  10,  16,  14,  13, 14,  18,  17,  16,
                                 19,  24, 40, 26,  24,  22,  22,  24,  49, 35,  37,  29,  40,
                                 58,  51, 61, 60,  57,  51,  56,  55,  64, 72,  92,  78,  64,
                                 68,  87, 69, 55,  56,  80,  109, 81,  87, 95,  98,  103, 104,
                                 103, 62, 77, 113, 121, 112, 100, 120, 92, 101, 103, 99};
    // The 64 entries start five bytes after the 0xFF 0xDB marker, past the two-byte segment length
    // and the byte that holds precision and table id; a file that ends before all 64 yields -1.
    const qsizetype at = jpeg.indexOf(QByteArray("\xFF\xDB", 2));
    if (at < 0 || at + 5 + 64 > jpeg.size())
        return -1;
    const auto *table = reinterpret_cast<const unsigned char *>(jpeg.constData() + at + 5);
    int best = -1;
    long bestError = -1;
    // Tries every quality from 1 to 100 and keeps the one whose scaled table is nearest.
    for (int q = 1; q <= 100; ++q) {
        // The quality scaling used with these tables: below 50 it is 5000 / q, otherwise 200 - 2q;
        // q = 25 gives 200, q = 50 gives 100 (the base itself), q = 92 gives 16.
        const int scale = q < 50 ? 5000 / q : 200 - 2 * q;
        // The file lists the table in zig-zag order, the base in natural
        // order: sorted copies of both compare without the reordering.
        QList<int> want, got;
        for (int i = 0; i < 64; ++i) {
            // Rounds base * scale / 100 and keeps it within 1..255; a base value of 100 at q = 92
            // becomes (1600 + 50) / 100 = 16.
            want.append(std::clamp((base[i] * scale + 50) / 100, 1, 255));
            got.append(table[i]);
        }
        std::sort(want.begin(), want.end());
        std::sort(got.begin(), got.end());
        long diff = 0;
        for (int i = 0; i < 64; ++i)
            diff += std::abs(want[i] - got[i]);
        // bestError starts at -1, so q = 1 always sets a best; the strict < keeps the lower
        // quality when two candidates tie.
        if (bestError < 0 || diff < bestError) {
            bestError = diff;
            best = q;
        }
    }
    return best;
}

// Reads the component count of the first SOF0, SOF1 or SOF2 marker found, tried in that order: it
// sits nine bytes after the marker, past the two-byte length, the precision byte and the two-byte
// height and width; -1 when none is present.
int jpegComponents(const QByteArray &jpeg) {
    for (const char marker : {'\xC0', '\xC1', '\xC2'}) {
        const qsizetype at = jpeg.indexOf(QByteArray("\xFF", 1) + marker);
        if (at >= 0 && at + 9 < jpeg.size())
            return static_cast<unsigned char>(jpeg.at(at + 9));
    }
    return -1;
}

QByteArray readAll(const QString &path) {
    QFile file(path);
    // An unreadable file yields an empty array rather than an error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Only id, title, url and thumbnail are set; thumbUrl is empty unless given, and every other field
// keeps its default.
PhotoItem photoAt(const QString &id, const QString &url, const QString &thumbUrl = {}) {
    PhotoItem p;
    p.id = id;
    p.title = u"照片 "_s + id;
    p.url = url;
    p.thumbUrl = thumbUrl;
    return p;
}

// A solid-colour RGB32 image encoded as PNG, served as a download body that decodes.
QByteArray pngBytes(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 160));
    return testimages::encoded(image, "png");
}

} // namespace

// Each private slot is one test; a slot with a _data sibling runs once per row, and QFETCH and
// QTEST read that row's columns.
class TestPreviewScreens : public QObject {
    Q_OBJECT

private slots:
    void titleAndDetails_data() {
        QTest::addColumn<int>("photos");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("hasCurrent");
        QTest::addColumn<QString>("currentId");
        QTest::newRow("third of four") << 4 << u"p3"_s << u"3 / 4"_s << true << u"p3"_s;
        // An initial id that no photo has falls back to the first photo.
        QTest::newRow("unknown id shows the first")
            << 4 << u"zz"_s << u"1 / 4"_s << true << u"p1"_s;
        // With no photos the title still reads 1 / 1, but there is no current photo and its id is
        // empty.
        QTest::newRow("no photos") << 0 << u"p1"_s << u"1 / 1"_s << false << QString();
    }
    void titleAndDetails() {
        QFETCH(int, photos);
        QFETCH(QString, initial);
        QList<PhotoItem> list;
        // The photos are numbered p1..pN; their addresses are only data here, as the test checks
        // the title and the current photo alone.
        for (int i = 1; i <= photos; ++i)
            list.append(photoAt(u"p%1"_s.arg(i), u"http://127.0.0.1:9/p.jpg"_s));
        // open() is used without setAppState, so the title and the current photo come from the
        // list alone.
        PhotoPreviewController preview;
        preview.open(list, initial);
        QTEST(preview.title(), "title");
        QTEST(preview.hasCurrent(), "hasCurrent");
        // currentPhoto() is null when there is no current photo; that case compares as an empty
        // id.
        QTEST(preview.currentPhoto() ? preview.currentPhoto()->id : QString(), "currentId");
    }

    void detailLine_data() {
        QTest::addColumn<QString>("album");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("line");
        QTest::newRow("album and date") << u"旅行"_s << u"2025-03-07"_s << u"旅行 · 2025-03-07"_s;
        // Without a date the line drops the separator and shows the album alone.
        QTest::newRow("no date") << u"旅行"_s << QString() << u"旅行"_s;
        // Without an album the line shows 未分类 in its place, before the date.
        QTest::newRow("no album") << QString() << u"2025-03-07"_s << u"未分类 · 2025-03-07"_s;
    }
    void detailLine() {
        QFETCH(QString, album);
        QFETCH(QString, date);
        PhotoItem p = photoAt(u"a"_s, u"http://127.0.0.1:9/a.jpg"_s);
        p.album = album;
        p.purchaseDate = date;
        PhotoPreviewController preview;
        preview.open({p}, u"a"_s);
        QTEST(preview.currentDetailLine(), "line");
    }

    // The saved copy: long side 2400 from a 4000 x 3000 photo turned upright,
    // JPEG at quality 92, three colour channels, no EXIF block left.
    void saveStoresTheWatermarkedJpeg() {
        // The folder exists before the library and the save, so the saved copy lands in it.
        LibraryFolder folder;
        // EXIF orientation 6 is a quarter turn: upright the 4000 x 3000 photo is 3000 x 4000, and
        // a long side of 2400 gives 1800 x 2400.
        Library lib({testimages::withOrientation(makeJpeg(4000, 3000), 6)});
        PhotoPreviewController preview;
        preview.setAppState(&lib.state());
        preview.openFrom(lib.state().photoModel(), lib.state().photos().first().id);
        preview.appeared();
        // The spy counts isExportingChanged: two emissions means on at the start and off at the
        // end.
        QSignalSpy exporting(&preview, &PhotoPreviewController::isExportingChanged);

        await(preview.saveWatermarkedPhotoTask());
        QCOMPARE(lib.app.toast(), u"水印图已保存到相册"_s);
        QCOMPARE(exporting.count(), 2);
        QVERIFY(!preview.isExporting());
        QCOMPARE(folder.files().size(), 1);

        const QByteArray jpeg = readAll(folder.path(folder.files().first()));
        QImageReader reader(folder.path(folder.files().first()));
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        QCOMPARE(reader.size(), QSize(1800, 2400)); // upright: the quarter turn applied
        QCOMPARE(jpegComponents(jpeg), 3);
        // EXIF data starts with the bytes Exif followed by two zero bytes, so their absence
        // anywhere in the file means no EXIF block survived.
        QVERIFY(!jpeg.contains(QByteArray("Exif\0\0", 6)));
        // The estimate only picks the nearest scaled table, so one step either side of 92 is
        // accepted.
        QVERIFY(qAbs(estimatedJpegQuality(jpeg) - 92) <= 1);
        const QImage image = reader.read();
        QVERIFY(!image.hasAlphaChannel());
    }

    void shareGivesAFreshSheetEachTime() {
        LibraryFolder folder;
        Library lib({makeJpeg(600, 400)});
        PhotoPreviewController preview;
        QUrl opened;
        // The opener records the URL it is handed and reports success, so no real application is
        // started.
        preview.setExternalOpener([&opened](const QUrl &url) {
            opened = url;
            return true;
        });
        preview.setAppState(&lib.state());
        // An empty initial id, like an unknown one, opens the first photo.
        preview.openFrom(lib.state().photoModel(), QString());
        // shareChanged fires when the sheet opens and when it closes; the count is checked at the
        // end.
        QSignalSpy shares(&preview, &PhotoPreviewController::shareChanged);

        // Copy: the composed image reaches the clipboard; the sheet closes.
        await(preview.prepareShareTask());
        const QString first = preview.shareId();
        QVERIFY(!first.isEmpty());
        // The 600 x 400 source keeps its size in the composed image.
        QCOMPARE(preview.shareImage().size(), QSize(600, 400));
        // The composed image is also written to a local file, which the save-as and open-with
        // paths below use.
        QVERIFY(QFileInfo::exists(preview.shareFileUrl().toLocalFile()));
        preview.copyShareImage();
        // Copying closes the sheet, which shows as an empty share id.
        QVERIFY(preview.shareId().isEmpty());
        QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(600, 400));

        // Save as: the sheet closes while the dialog is open; the JPEG lands
        // where the member chose, with the suffix added.
        await(preview.prepareShareTask());
        QVERIFY(!preview.shareId().isEmpty());
        // Each preparation opens a new sheet with its own id.
        QVERIFY(preview.shareId() != first);
        preview.beginSaveShareImageAs();
        preview.dismissShare(); // the sheet's own close follows the choice
        QVERIFY(preview.shareId().isEmpty());
        QTemporaryDir target;
        // The chosen path has no suffix; the saved file gets .jpg appended, which the reader below
        // opens.
        preview.saveShareImageAs(QUrl::fromLocalFile(target.filePath(u"晚霞"_s)));
        QImageReader saved(target.filePath(u"晚霞.jpg"_s));
        QCOMPARE(saved.format(), QByteArray("jpeg"));
        QCOMPARE(saved.size(), QSize(600, 400));

        // Open with another app: the file handed over is the composed JPEG.
        await(preview.prepareShareTask());
        preview.openShareImageExternally();
        QVERIFY(opened.isLocalFile());
        QCOMPARE(QImageReader(opened.toLocalFile()).size(), QSize(600, 400));
        // Handing the file to another app closes the sheet as well.
        QVERIFY(preview.shareId().isEmpty());

        // Each open and each close was signalled; nothing went to the library.
        QCOMPARE(shares.count(), 6);
        // No sharing path writes into the photo library folder.
        QVERIFY(folder.files().isEmpty());
    }

    void oneExportAtATime() {
        LibraryFolder folder;
        Library lib({makeJpeg(800, 600)});
        PhotoPreviewController preview;
        preview.setAppState(&lib.state());
        preview.openFrom(lib.state().photoModel(), QString());
        // The task is started but not awaited; isExporting is already true when it returns, so the
        // save is under way.
        QCoro::Task<> saving = preview.saveWatermarkedPhotoTask();
        QVERIFY(preview.isExporting());
        // Both the share and a second save are refused while the first save runs.
        await(preview.prepareShareTask()); // refused while the save runs
        await(preview.saveWatermarkedPhotoTask());
        QVERIFY(preview.shareId().isEmpty());
        // The task is moved into await, which runs it to its end.
        await(std::move(saving));
        // Exactly one file: the refused second save was dropped, not queued.
        QCOMPARE(folder.files().size(), 1);
    }

    void deleteRemovesReloadsAndCloses() {
        Library lib({makeJpeg(64, 48), makeJpeg(64, 48)});
        const PhotoItem target = lib.state().photos().first();
        // The storage figure is read before the delete so that its drop can be checked.
        const qint64 usedBefore = lib.state().storage().usedBytes;
        PhotoPreviewController preview;
        preview.setAppState(&lib.state());
        preview.openFrom(lib.state().photoModel(), target.id);
        // The spy counts requests to close the screen: one after a successful delete, none after
        // the failed one.
        QSignalSpy dismissed(&preview, &PhotoPreviewController::dismissRequested);

        await(preview.deleteCurrentTask());
        QCOMPARE(lib.state().photos().size(), 1);
        QVERIFY(lib.state().photos().first().id != target.id);
        // Storage is reloaded as part of the delete, so the used bytes go down.
        QVERIFY(lib.state().storage().usedBytes < usedBefore);
        QCOMPARE(lib.app.toast(), u"已删除"_s);
        QCOMPARE(dismissed.count(), 1);
        QCOMPARE(preview.currentId(), target.id); // the screen does not move on

        // Deleting it again fails at the service: the screen stays.
        await(preview.deleteCurrentTask());
        QCOMPARE(dismissed.count(), 1);
        // The failed delete shows another toast in place of 已删除.
        QVERIFY(lib.app.toast() != u"已删除"_s);
        QCOMPARE(lib.state().photos().size(), 1);
    }

    // The edit sheet opened from the preview closes while its save waits for
    // the service: the save still reaches its reload and its toast.
    void editorOutlivesItsSheet() {
        Library lib({makeJpeg(64, 48)});
        const PhotoItem target = lib.state().photos().first();
        PhotoPreviewController preview;
        preview.setAppState(&lib.state());
        preview.openFrom(lib.state().photoModel(), target.id);
        // QPointer turns null when the editor is destroyed, which QTRY_VERIFY below waits for.
        QPointer<PhotoEditController> edit = preview.editCurrent();
        QVERIFY(edit);
        edit->setTitle(u"改好了"_s);
        edit->save();
        // The save is still waiting for the service when the sheet lets go of the editor.
        QVERIFY(edit->isSaving());
        // The editor is destroyed only after its save has finished: once the pointer is null, the
        // toast and the new title are already in place.
        preview.releaseEditor(edit);
        QTRY_VERIFY(!edit);
        QCOMPARE(lib.app.toast(), u"已保存"_s);
        QCOMPARE(lib.state().photos().first().title, u"改好了"_s);
    }

    void persistSettingsSavesTheNormalizedStyle() {
        Library lib({});
        PhotoPreviewController preview;
        preview.setAppState(&lib.state());
        preview.open({}, QString());
        preview.appeared();
        // 72.6 is stored as 73 and 0.333 as 0.33, while the screen keeps the values as typed.
        preview.setDensity(72.6);
        preview.setOpacity(0.333);
        await(preview.persistSettingsTask());
        QCOMPARE(lib.app.toast(), u"水印样式已保存"_s);
        QCOMPARE(lib.state().watermarkSettings().density, 73.0);
        QCOMPARE(lib.state().watermarkSettings().opacity, 0.33);
        QCOMPARE(preview.localWatermarkSettings().density, 72.6); // the screen keeps its edit
        // Reads the settings back through the client itself, so the check covers what the service
        // holds, not only the app state.
        const auto stored = await(lib.app.client.fetchWatermarkSettings(*lib.state().token()));
        QCOMPARE(stored.settings->density, 73.0);

        // "重置" brings the default style back on this screen only.
        preview.resetSettings();
        // The local style equals the defaults again while the state keeps the saved 73.
        QCOMPARE(preview.localWatermarkSettings(), WatermarkSettings::defaults());
        QCOMPARE(lib.state().watermarkSettings().density, 73.0);
    }

    void persistSettingsKeepsTheStyleWhenTheServiceFails() {
        ScriptedServer service;
        // A scripted 500 whose body carries a message; that message becomes the toast.
        service.route("PUT /api/watermark-settings",
                      ScriptedServer::Reply::json(500, R"({"ok":false,"message":"服务暂不可用"})"));
        State app(service.baseURL());
        // A token is set directly, without a login, because the scripted server only answers the
        // routes given to it.
        app.state.setToken(u"tok"_s);
        PhotoPreviewController preview;
        preview.setAppState(&app.state);
        // No photo is opened: persisting the style works without one.
        preview.setAngle(30.4);
        await(preview.persistSettingsTask());
        QCOMPARE(app.toast(), u"服务暂不可用"_s);
        // After the failed save the state holds the angle rounded to 30, not the 30.4 typed on the
        // screen.
        QCOMPARE(app.state.watermarkSettings().angle, 30.0);
        // Exactly one PUT: the failure is not retried.
        QCOMPARE(service.count("PUT /api/watermark-settings"), 1);
    }

    // Where the export's download goes, what it carries and what it shows.
    void exportDownload_data() {
        QTest::addColumn<bool>("onServiceOrigin");
        QTest::addColumn<bool>("fromThumb");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("toast");
        QTest::newRow("service origin: bearer sent")
            << true << false << pngBytes(40, 30) << u"水印图已保存到相册"_s;
        QTest::newRow("another origin: no bearer")
            << false << false << pngBytes(40, 30) << u"水印图已保存到相册"_s;
        QTest::newRow("empty url: the thumbnail address")
            << false << true << pngBytes(40, 30) << u"水印图已保存到相册"_s;
        QTest::newRow("undecodable body")
            << true << false << QByteArray("<html>not found</html>") << u"图片解码失败"_s;
    }
    void exportDownload() {
        QFETCH(bool, onServiceOrigin);
        QFETCH(bool, fromThumb);
        QFETCH(QByteArray, body);
        LibraryFolder folder;
        ScriptedServer service;
        // The state's client always points at service; files decides which of the two servers
        // serves the photo.
        ScriptedServer elsewhere; // another port: another origin
        ScriptedServer &files = onServiceOrigin ? service : elsewhere;
        // The body is served as image/png in every row, so the undecodable row fails on the bytes,
        // not on the content type.
        files.route("GET /files/p.jpg", {200, body, "image/png"});
        State app(service.baseURL());
        app.state.setToken(u"tok"_s);
        const QString address = files.baseURL() + u"/files/p.jpg"_s;

        PhotoPreviewController preview;
        preview.setAppState(&app.state);
        // In the thumbnail row the photo has no url and the address sits in thumbUrl, which the
        // download then uses.
        preview.open({fromThumb ? photoAt(u"a"_s, QString(), address) : photoAt(u"a"_s, address)},
                     u"a"_s);
        await(preview.saveWatermarkedPhotoTask());
        QTEST(app.toast(), "toast");
        // Exactly one download in every row, the undecodable body included.
        QCOMPARE(files.count("GET /files/p.jpg"), 1);
        const QByteArray auth = files.lastRequest("GET /files/p.jpg").header("Authorization");
        // The bearer token goes only to the client's own origin; a file on the other port gets no
        // Authorization header.
        QCOMPARE(auth, onServiceOrigin ? QByteArray("Bearer tok") : QByteArray());
        // A file is saved only when the success toast is shown.
        QCOMPARE(folder.files().size(), app.toast() == u"水印图已保存到相册"_s ? 1 : 0);
    }

    void invalidAddressesFailBeforeAnyRequest_data() {
        QTest::addColumn<QList<PhotoItem>>("photos");
        QTest::addColumn<QString>("fallbackToast");
        QTest::newRow("no photo") << QList<PhotoItem>{} << u"照片地址无效"_s;
        // A photo with an empty address fails the same way as no photo at all.
        QTest::newRow("no address")
            << QList<PhotoItem>{photoAt(u"a"_s, QString())} << u"照片地址无效"_s;
        QTest::newRow("unparsable address")
            << QList<PhotoItem>{photoAt(u"a"_s, u"http://exa mple.com/%zz"_s)} << u"照片地址无效"_s;
    }
    void invalidAddressesFailBeforeAnyRequest() {
        QFETCH(QList<PhotoItem>, photos);
        LibraryFolder folder;
        ScriptedServer service;
        State app(service.baseURL());
        app.state.setToken(u"tok"_s);
        PhotoPreviewController preview;
        preview.setAppState(&app.state);
        preview.open(photos, QString());
        // The share path checks the address the same way as the save and fails with the same
        // toast.
        await(preview.prepareShareTask());
        QTEST(app.toast(), "fallbackToast");
        QVERIFY(preview.shareId().isEmpty());
        // No request reached the server: the address is rejected before any download.
        QVERIFY(service.requests().isEmpty());
        // The export flag is off again after the early failure.
        QVERIFY(!preview.isExporting());
    }

    void batchSavesEachAndReportsTheFirstFailure() {
        LibraryFolder folder;
        Library lib({makeJpeg(300, 200), makeJpeg(200, 300), makeJpeg(100, 100)});
        QList<PhotoItem> photos = lib.state().photos();
        BatchExportController batch;
        batch.setAppState(&lib.state());
        QStringList progress;
        // batch is the connection's context, so the lambda is dropped with the controller; it
        // records the text on every change.
        connect(&batch, &BatchExportController::progressChanged, &batch,
                [&] { progress.append(batch.progressText()); });

        await(batch.exportPhotosTask(photos));
        QCOMPARE(lib.app.toast(), u"已保存 3 张水印图到相册"_s);
        QCOMPARE(folder.files().size(), 3);
        // One text per photo, then an empty string once the batch ends.
        QCOMPARE(progress, (QStringList{u"正在保存 1/3…"_s, u"正在保存 2/3…"_s, u"正在保存 3/3…"_s,
                                        QString()}));

        // The second of three cannot be read: one saved, then the reason.
        photos[1].url = u"http://127.0.0.1:9/%zz bad"_s;
        photos[1].thumbUrl.clear();
        await(batch.exportPhotosTask(photos));
        // The batch stops at the first failure: the first photo is saved, the third is not
        // attempted, so only one file is added to the three.
        QCOMPARE(lib.app.toast(), u"已保存 1 张，第 2 张失败：照片地址无效"_s);
        QCOMPARE(folder.files().size(), 4);
        QVERIFY(!batch.isExporting());
    }
};

// QTEST_MAIN builds the application object that the clipboard and image code need, then runs every
// slot in turn.
QTEST_MAIN(TestPreviewScreens)
#include "tst_preview_screens.moc"
