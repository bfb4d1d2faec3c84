// The gallery, edit and upload actions against a real reference service.
#include "ServiceFixture.h"
#include "features/gallery/GalleryController.h"
#include "features/gallery/PhotoEditController.h"
#include "features/upload/UploadController.h"
#include "platform/BiometricAuthenticator.h"
#include "service/Outcome.h"
#include "state/AppState.h"

#include <QCoroSignal>
#include <QImage>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

using namespace quillory;
using namespace quillory::test;
using namespace Qt::StringLiterals;

namespace {

// A signed-in member with a few photos of the fixture's service.
struct Library {
    // Members are initialized in declaration order, not list order, so service comes before client
    // (which needs its base URL), dir before preferences (whose file lives in it), and state last
    // because AppStateDeps takes pointers to the four before it; reordering the fields would break
    // this.
    explicit Library(int photos = 3)
        : client(service.baseUrl())
        , keychain(std::make_shared<MemoryCredentialBackend>())
        , preferences(dir.filePath(u"prefs.ini"_s))
        , state(AppStateDeps{&client, &keychain, &preferences, &biometrics}) {
        service.addAccount(u"ALICE"_s);
        // await blocks until the coroutine finishes, so the uploads below can use the token that
        // login leaves in state.token().
        await(state.login(u"alice"_s, QString::fromLatin1(ServiceFixture::kPassword)));
        // Photo i gets title "图 i" and purchase date "2026-0i-01", so with i = 1 the first photo
        // is dated 2026-01-01, which editSave and editOfTheTitleKeepsAnEmptyDate compare against.
        for (int i = 1; i <= photos; ++i)
            await(client.uploadPhoto(
                *state.token(), makeJpeg(40, 30), u"p.jpg"_s,
                {{u"title"_s, u"图 %1"_s.arg(i)}, {u"purchaseDate"_s, u"2026-0%1-01"_s.arg(i)}}));
        // The uploads go straight through the client and bypass AppState, so photos() and
        // storage() only reflect them after this refresh.
        await(state.refreshAll());
    }

    // Declared first, so it is destroyed last and the service outlives every object that talks to
    // it.
    ServiceFixture service;
    // Temporary directory holding prefs.ini; it is removed together with the Library.
    QTemporaryDir dir;
    APIClient client;
    KeychainStore keychain;
    Preferences preferences;
    NoBiometricAuthenticator biometrics;
    // Declared last, so it is built after and destroyed before each dependency it holds a pointer
    // to.
    AppState state;
};

// Each draft gets a fresh id because removeDraft picks drafts by id; empty JPEG data is fine in
// tests that never upload.
UploadDraftItem draft(const QString &title, const QByteArray &jpeg) {
    UploadDraftItem d;
    d.id = newRecordId();
    d.title = title;
    d.jpegData = jpeg;
    return d;
}

// Keeps the drafts' order, so comparisons check order as well as content.
QStringList titles(const QList<UploadDraftItem> &drafts) {
    QStringList out;
    for (const UploadDraftItem &d : drafts)
        out.append(d.title);
    return out;
}

// Three images on disk, as the picker hands them over.
QList<QUrl> pickedImages(const QTemporaryDir &dir, int count) {
    QList<QUrl> files;
    for (int i = 1; i <= count; ++i) {
        QImage image(40 + i, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = dir.filePath(u"pick-%1.jpg"_s.arg(i));
        image.save(path);
        files.append(QUrl::fromLocalFile(path));
    }
    return files;
}

// Keeps every worker of the global pool busy until released, so that work
// sent to a worker meanwhile (importing picked images) waits for the test.
class PoolGate {
public:
    // Each task blocks on a semaphore that starts with no permits, so every thread of the pool
    // stays parked until release.
    PoolGate() {
        for (int i = 0; i < m_workers; ++i)
            QThreadPool::globalInstance()->start([this] { m_open.acquire(); });
    }
    ~PoolGate() { release(); }
    // std::exchange zeroes the count, so calling release explicitly and then again from the
    // destructor hands out the permits only once.
    void release() { m_open.release(std::exchange(m_workers, 0)); }

private:
    QSemaphore m_open;
    // Set before the constructor body runs, so the loop starts exactly one blocking task per
    // allowed pool thread.
    int m_workers = QThreadPool::globalInstance()->maxThreadCount();
};

// Exists only to carry the opened signal that GatedBackend::write awaits through qCoro.
class Gate : public QObject {
    Q_OBJECT
signals:
    void opened();
};

// A credential store that answers writes only when the test opens it, like a
// keyring that shows an unlock prompt.
class GatedBackend final : public CredentialBackend {
public:
    // Reads answer at once from items and never wait on the gate.
    QCoro::Task<std::optional<QString>> read(QString account) override {
        co_return items.contains(account) ? std::optional(items.value(account)) : std::nullopt;
    }
    // Until release, every write suspends on the gate's signal; after it, open is true and writes
    // store immediately.
    QCoro::Task<bool> write(QString account, QString value) override {
        if (!open)
            co_await qCoro(&gate, &Gate::opened);
        items.insert(account, value);
        co_return true;
    }
    QCoro::Task<bool> remove(QString account) override {
        items.remove(account);
        co_return true;
    }
    // open is set before emitting, so writes that arrive after release never wait, while the emit
    // resumes every write already suspended.
    void release() {
        open = true;
        emit gate.opened();
    }

    // Public so the test can check what has been stored, and that nothing has been stored before
    // release.
    QHash<QString, QString> items;
    Gate gate;
    bool open = false;
};

} // namespace

class TestLibraryScreens : public QObject {
    Q_OBJECT

private slots:
    // The default Library holds three photos, so a single delete must leave two.
    void singleDelete() {
        Library lib;
        GalleryController gallery;
        gallery.setAppState(&lib.state);
        const qint64 usedBefore = lib.state.storage().usedBytes;
        const QString id = lib.state.photos().first().id;
        await(gallery.deleteSinglePhotoTask(id));
        QCOMPARE(lib.state.photos().size(), 2);
        QCOMPARE(lib.state.toastMessage(), std::optional(u"已删除"_s));
        // Storage usage is read again after the delete, so it must drop below the earlier figure.
        QVERIFY(lib.state.storage().usedBytes < usedBefore);

        // A photo that is already gone: the error is shown, the list stays.
        await(gallery.deleteSinglePhotoTask(id));
        // The second delete of the same id gets an error from the service; the list keeps its two
        // photos and the toast is no longer the success text.
        QCOMPARE(lib.state.photos().size(), 2);
        QVERIFY(lib.state.toastMessage() != std::optional(u"已删除"_s));
    }

    void batchDeleteCountsOnlyWhatWasDeleted() {
        Library lib;
        GalleryController gallery;
        gallery.setAppState(&lib.state);
        gallery.setManageMode(true);
        // Selecting all marks the three loaded photos; toggling an unknown id adds a fourth
        // selection, giving 3 + 1 = 4.
        gallery.model()->toggleSelectAll();
        gallery.model()->toggleSelected(u"no-such-photo"_s); // one of the deletes fails
        QCOMPARE(gallery.model()->selectedCount(), 4);
        QSignalSpy busy(&gallery, &GalleryController::isBatchDeletingChanged);
        await(gallery.deleteSelectedPhotosTask());
        // The toast counts the three deletes that succeeded, not the four photos that were
        // selected.
        QCOMPARE(lib.state.toastMessage(), std::optional(u"已删除 3 张照片"_s));
        QVERIFY(!gallery.manageMode());
        QCOMPARE(gallery.model()->selectedCount(), 0);
        QVERIFY(lib.state.photos().isEmpty());
        // The busy flag changes once when the batch starts and once when it ends, which makes two
        // signals.
        QCOMPARE(busy.count(), 2);
        // With every photo gone, the usage reported after the batch is zero.
        QCOMPARE(lib.state.storage().usedBytes, 0);
    }

    void editSave() {
        Library lib(1);
        PhotoItem photo = lib.state.photos().first();
        PhotoEditController edit(&lib.state, photo);
        // A photo uploaded without an album shows the default "未分类", and the date is parsed from
        // the stored "2026-01-01".
        QCOMPARE(edit.details()->album(), u"未分类"_s);
        QCOMPARE(edit.details()->purchaseDate(), QDate(2026, 1, 1));
        edit.refreshAlbumOptions();
        QCOMPARE(edit.details()->albumOptions(), QStringList{u"未分类"_s});

        // A title made only of spaces and tabs disables saving.
        edit.setTitle(u" \t "_s);
        QVERIFY(!edit.canSave());
        edit.setTitle(u"\n"_s); // a line break counts as text for the button...
        QVERIFY(edit.canSave());
        // saveTask returns without a request for a title that is blank after trimming, so no toast
        // appears.
        await(edit.saveTask()); // ...but saving a blank title does nothing
        QVERIFY(!lib.state.toastMessage());

        edit.setTitle(u"  晚霞  "_s);
        // Category names are trimmed, so the second call names an existing category and the list
        // keeps a single "小票".
        edit.details()->createCategory(u" 小票 "_s);
        edit.details()->createCategory(u"小票"_s);
        QCOMPARE(edit.details()->albumOptions(), (QStringList{u"未分类"_s, u"小票"_s}));
        edit.details()->setPurchaseDate(QDate(2025, 3, 7));
        // The stored note loses its leading and trailing line breaks, and the title loses its
        // surrounding spaces.
        edit.details()->setNote(u"\n\n午餐 32 元\n"_s);
        QSignalSpy closed(&edit, &PhotoEditController::closeRequested);
        await(edit.saveTask());
        QCOMPARE(closed.count(), 1);
        QCOMPARE(lib.state.toastMessage(), std::optional(u"已保存"_s));
        // The saved values are read back from state, which takes them from the service's reply.
        const PhotoItem saved = lib.state.photos().first();
        QCOMPARE(saved.title, u"晚霞"_s);
        QCOMPARE(saved.album, u"小票"_s);
        QCOMPARE(saved.purchaseDate, u"2025-03-07"_s);
        QCOMPARE(saved.note, u"午餐 32 元"_s);

        // Back to "未分类": an empty category is sent.
        PhotoEditController again(&lib.state, saved);
        // Picking the default category sends an empty album, so the stored album becomes an empty
        // QString.
        again.details()->setAlbum(u"未分类"_s);
        await(again.saveTask());
        QCOMPARE(lib.state.photos().first().album, QString());
    }

    void editKeepsAnUntouchedDate_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown"); // "today" for the current date
        QTest::addColumn<QString>("sent");
        // Columns: the stored text, what the date field shows, and what a save sends while the
        // member leaves the date alone; text that is no real day shows today but is sent back
        // unchanged.
        QTest::newRow("day") << u"2026-12-12"_s << u"2026-12-12"_s << u"2026-12-12"_s;
        QTest::newRow("empty") << QString() << u"today"_s << QString();
        QTest::newRow("day and time")
            << u"2026-11-20 10:30"_s << u"2026-11-20"_s << u"2026-11-20"_s;
        QTest::newRow("unreadable") << u"去年夏天"_s << u"today"_s << u"去年夏天"_s;
        QTest::newRow("impossible day") << u"2026-02-30"_s << u"today"_s << u"2026-02-30"_s;
    }
    void editKeepsAnUntouchedDate() {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QString, sent);
        PhotoItem photo;
        photo.id = u"p"_s;
        photo.title = u"图"_s;
        photo.purchaseDate = stored;
        // A null state is enough because only the date logic of the details is tested and nothing
        // is sent.
        PhotoEditController edit(nullptr, photo);
        PhotoDetails &details = *edit.details();
        const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
        QCOMPARE(details.dateText(), shown == u"today"_s ? today : shown);
        QCOMPARE(details.dateToSend(), sent);
        // Once the member picks a day, that day is sent, even today's.
        details.pickDate(QDate::currentDate().year(), QDate::currentDate().month(),
                         QDate::currentDate().day());
        QCOMPARE(details.dateToSend(), today);
        // February 30 of 2025 does not exist; pickDate ignores it and the earlier pick stands.
        details.pickDate(2025, 2, 30); // no such day: nothing changes
        QCOMPARE(details.dateToSend(), today);
    }

    void editOfTheTitleKeepsAnEmptyDate() {
        Library lib(1);
        PhotoItem photo = lib.state.photos().first();
        PhotoEditController clear(&lib.state, photo);
        // An invalid QDate is ignored, so the save keeps the stored 2026-01-01.
        clear.details()->setPurchaseDate({}); // not a day: ignored
        await(clear.saveTask());
        QCOMPARE(lib.state.photos().first().purchaseDate, u"2026-01-01"_s);

        // A photo stored without a date keeps it empty when only the title changes.
        await(
            lib.client.updatePhoto(*lib.state.token(), photo.id, photo.title, {}, {}, {}, {}, {}));
        await(lib.state.loadPhotos());
        PhotoEditController edit(&lib.state, lib.state.photos().first());
        edit.setTitle(u"新名字"_s);
        await(edit.saveTask());
        QCOMPARE(lib.state.photos().first().title, u"新名字"_s);
        // Changing only the title sends the empty date back instead of today's date.
        QCOMPARE(lib.state.photos().first().purchaseDate, QString());
    }

    void runsOutliveTheirSheet() {
        Library lib(1);
        QTemporaryDir dir;
        GalleryController gallery;
        gallery.setAppState(&lib.state);

        // The upload sheet closes as soon as the run starts.
        await(gallery.loadPickedPhotosTask(pickedImages(dir, 3)));
        QPointer<UploadController> upload = gallery.takeUpload();
        QVERIFY(upload);
        upload->uploadAll();
        QVERIFY(upload->isUploading());
        // Released while uploading, the controller lives on until its run ends; QTRY_VERIFY waits
        // for the QPointer to become null.
        gallery.release(upload);
        QTRY_VERIFY(!upload);
        // One photo from the Library plus three uploads gives four.
        QCOMPARE(lib.state.photos().size(), 4);
        QCOMPARE(lib.state.toastMessage(), std::optional(u"已上传 3 张照片"_s));
        QVERIFY(lib.state.storage().usedBytes > 0);

        // The edit sheet closes while its save waits for the service.
        const QString id = lib.state.photos().last().id;
        QPointer<PhotoEditController> edit = gallery.editPhoto(id);
        QVERIFY(edit);
        edit->setTitle(u"改好了"_s);
        edit->save();
        QVERIFY(edit->isSaving());
        // Released mid-save, the edit controller is deleted only once the save has finished and
        // its toast has been set.
        gallery.release(edit);
        QTRY_VERIFY(!edit);
        QCOMPARE(lib.state.toastMessage(), std::optional(u"已保存"_s));
        // The saved photo is looked up by id rather than by its position in the list.
        const auto saved = std::find_if(lib.state.photos().begin(), lib.state.photos().end(),
                                        [&](const PhotoItem &p) { return p.id == id; });
        QCOMPARE(saved->title, u"改好了"_s);

        // An idle controller goes at once.
        QPointer<PhotoEditController> idle = gallery.editPhoto(id);
        // A controller with nothing running is deleted without waiting on any reply.
        gallery.release(idle);
        QTRY_VERIFY(!idle);
    }

    // A reply that arrives after the member signed out and in again belongs
    // to the ended session: it tells nothing and opens nothing, and the busy
    // flags still fall.
    void lateRepliesAfterSignOutAreDropped_data() {
        QTest::addColumn<QString>("action");
        // The rows cover each action whose reply can arrive after the session changes.
        QTest::newRow("edit save") << u"save"_s;
        QTest::newRow("upload") << u"upload"_s;
        QTest::newRow("picked photos") << u"pick"_s;
        QTest::newRow("single delete") << u"delete"_s;
        QTest::newRow("batch delete") << u"batch"_s;
    }
    void lateRepliesAfterSignOutAreDropped() {
        QFETCH(QString, action);
        Library lib(2);
        QTemporaryDir dir;
        GalleryController gallery;
        gallery.setAppState(&lib.state);
        const QString id = lib.state.photos().first().id;
        // Both sheets are opened before the session ends, and the spies record anything they would
        // still emit.
        QPointer<PhotoEditController> edit = gallery.editPhoto(id);
        QPointer<UploadController> upload = gallery.takeUpload();
        upload->setInitialDrafts({draft(u"一"_s, makeJpeg(30, 20))});
        QSignalSpy ready(&gallery, &GalleryController::uploadDraftsReady);
        QSignalSpy editClosed(edit.data(), &PhotoEditController::closeRequested);
        QSignalSpy uploadClosed(upload.data(), &UploadController::closeRequested);

        // With every pool thread parked, the import of the picked images cannot finish until after
        // clearSession.
        PoolGate workers; // the picked images wait until the session has ended
        // The lambda is not a coroutine itself: it starts the chosen action, which runs until its
        // first suspension, and returns its task; the batch row falls through to the last branch.
        QCoro::Task<> run = [&]() -> QCoro::Task<> {
            if (action == u"save"_s) {
                edit->setTitle(u"改名"_s);
                return edit->saveTask();
            }
            if (action == u"upload"_s)
                return upload->uploadAllTask();
            if (action == u"pick"_s)
                return gallery.loadPickedPhotosTask(pickedImages(dir, 2));
            if (action == u"delete"_s)
                return gallery.deleteSinglePhotoTask(id);
            gallery.setManageMode(true);
            gallery.model()->toggleSelectAll();
            return gallery.deleteSelectedPhotosTask();
        }();
        // Signing out and back in as the same account before awaiting makes the reply land in a
        // new session.
        lib.state.clearSession();
        workers.release();
        await(lib.state.login(u"alice"_s, QString::fromLatin1(ServiceFixture::kPassword)));
        await(std::move(run));

        // No toast, no drafts signal and no close requests, yet the saving, uploading and batch
        // flags are down and no drafts are waiting.
        QCOMPARE(lib.state.toastMessage(), std::nullopt);
        QCOMPARE(ready.count(), 0);
        QCOMPARE(editClosed.count(), 0);
        QCOMPARE(uploadClosed.count(), 0);
        QVERIFY(!edit->isSaving());
        QVERIFY(!upload->isUploading());
        QVERIFY(!gallery.isBatchDeleting());
        QVERIFY(gallery.takePendingDrafts().isEmpty());
    }

    // Pull to refresh shows the one flag of the state while refreshAll runs;
    // a screen's own reload (the team's) holds it the same way.
    void refreshingLivesInTheState() {
        Library lib(1);
        GalleryController gallery;
        gallery.setAppState(&lib.state);
        QSignalSpy flag(&lib.state, &AppState::isRefreshingChanged);
        // refresh raises the flag at once, and it falls when refreshAll ends: two changes.
        gallery.refresh();
        QVERIFY(lib.state.isRefreshing());
        QTRY_VERIFY(!lib.state.isRefreshing());
        QCOMPARE(flag.count(), 2);
        {
            // Marks are counted; only the first mark raising the flag and the last one lowering it
            // signal, so the nested pair adds two changes for a total of four.
            const AppState::RefreshMark outer(&lib.state);
            { const AppState::RefreshMark inner(&lib.state); }
            QVERIFY(lib.state.isRefreshing()); // marks add up
        }
        QVERIFY(!lib.state.isRefreshing());
        QCOMPARE(flag.count(), 4);
    }

    void batchDeleteWithAnExpiredSession() {
        Library lib;
        GalleryController gallery;
        gallery.setAppState(&lib.state);
        gallery.setManageMode(true);
        gallery.model()->toggleSelectAll();
        // The token is ended on the service only, so the state still believes it is signed in when
        // the batch starts.
        await(lib.client.logout(*lib.state.token())); // the service forgets the session
        await(gallery.deleteSelectedPhotosTask());
        // The rejected deletes sign the state out with the expiry toast, and both the busy flag
        // and manage mode are reset.
        QVERIFY(!lib.state.isSignedIn());
        QCOMPARE(lib.state.toastMessage(), std::optional(u"登录已过期，请重新登录"_s));
        QVERIFY(!gallery.isBatchDeleting());
        QVERIFY(!gallery.manageMode());
    }

    void signInShowsPhotosBeforeTheStoreAnswers() {
        ServiceFixture service;
        service.addAccount(u"ALICE"_s);
        // The photo is uploaded through the fixture's own client, so the AppState under test
        // starts with nothing loaded.
        const QString token = service.signIn(u"ALICE"_s);
        await(service.client().uploadPhoto(token, makeJpeg(30, 20), u"p.jpg"_s,
                                           {{u"title"_s, u"一"_s}}));
        QTemporaryDir dir;
        APIClient client(service.baseUrl());
        // Holds every keychain write until release, like a keyring waiting behind an unlock
        // prompt.
        auto backend = std::make_shared<GatedBackend>();
        KeychainStore keychain(backend);
        Preferences preferences(dir.filePath(u"prefs.ini"_s));
        NoBiometricAuthenticator biometrics;
        AppState state(AppStateDeps{&client, &keychain, &preferences, &biometrics});

        // What the gallery sees once the tabs have appeared and the event
        // loop runs again: a first load under way, so a spinner, not "暂无照片".
        std::optional<bool> loadingWhenShown;
        // The zero-delay timer samples isLoadingPhotos once the event loop runs again after the
        // token appears, which is when the gallery would first draw.
        connect(&state, &AppState::tokenChanged, this, [&] {
            QTimer::singleShot(0, this, [&] { loadingWhenShown = state.isLoadingPhotos(); });
        });
        bool done = false;
        // attempt wraps the login task; done is set only after login finishes, which includes the
        // held keychain write.
        const auto run = [&]() -> QCoro::Task<> {
            co_await attempt(
                state.login(u"alice"_s, QString::fromLatin1(ServiceFixture::kPassword)));
            done = true;
        };
        const QCoro::Task<> running = run();
        QTRY_VERIFY(loadingWhenShown.has_value());
        QVERIFY(*loadingWhenShown);
        // The photos arrive while the write is still held, so login has not finished and the store
        // is still empty.
        QTRY_COMPARE(state.photos().size(), 1);
        QVERIFY(!done);
        QVERIFY(backend->items.isEmpty());

        // Releasing the gate lets the write finish: the token lands under the AuthToken account
        // name and the session counts as saved.
        backend->release();
        QTRY_VERIFY(done);
        QCOMPARE(backend->items.value(KeychainStore::accountName(KeychainStore::Key::AuthToken)),
                 *state.token());
        QVERIFY(state.lastSessionSaved());
    }

    void uploadBatch() {
        Library lib(0);
        UploadController upload(&lib.state);
        // The blank title of the second draft is replaced by a name from its position, "照片 2".
        upload.setInitialDrafts({draft(u"一"_s, makeJpeg(30, 20)), draft(u"  "_s, makeJpeg(30, 20)),
                                 draft(u"三"_s, makeJpeg(30, 20))});
        // Note and date are shared by every draft, and the note is trimmed to "备注".
        upload.details()->setNote(u" 备注 \n"_s);
        upload.details()->setPurchaseDate(QDate(2024, 5, 17));
        QStringList progress;
        connect(&upload, &UploadController::progressTextChanged,
                [&] { progress.append(upload.progressText()); });
        QSignalSpy closed(&upload, &UploadController::closeRequested);
        await(upload.uploadAllTask());
        // Progress text changes once per draft, counting 1/3 to 3/3.
        QCOMPARE(progress,
                 (QStringList{u"正在上传 1/3…"_s, u"正在上传 2/3…"_s, u"正在上传 3/3…"_s}));
        QCOMPARE(closed.count(), 1);
        QCOMPARE(lib.state.toastMessage(), std::optional(u"已上传 3 张照片"_s));
        QVERIFY(!upload.isUploading());
        QCOMPARE(lib.state.photos().size(), 3);
        QStringList stored;
        for (const PhotoItem &p : lib.state.photos()) {
            stored.append(p.title);
            QCOMPARE(p.album, QString()); // "未分类" goes out as ""
            QCOMPARE(p.purchaseDate, u"2024-05-17"_s);
            QCOMPARE(p.note, u"备注"_s);
        }
        // Sorted because the order the service lists the photos in is not relied on.
        stored.sort();
        QCOMPARE(stored, (QStringList{u"一"_s, u"三"_s, u"照片 2"_s}));
        QVERIFY(lib.state.storage().usedBytes > 0);
    }

    void uploadFailures() {
        // The first draft fails: nothing stored, the sheet keeps every draft.
        Library lib(0);
        UploadController upload(&lib.state);
        // The first draft's data is not a JPEG and is rejected, so the run stops before anything
        // is stored and both drafts stay.
        upload.setInitialDrafts({draft(u"坏"_s, "not a jpeg"), draft(u"好"_s, makeJpeg(30, 20))});
        QSignalSpy closed(&upload, &UploadController::closeRequested);
        await(upload.uploadAllTask());
        QCOMPARE(closed.count(), 0);
        QVERIFY(!upload.isUploading());
        QCOMPARE(upload.drafts()->count(), 2);
        QVERIFY(lib.state.photos().isEmpty());
        QVERIFY(lib.state.toastMessage().has_value());

        // The second of three fails: the first is stored and leaves the sheet;
        // the other two stay with their titles, and one toast says both what
        // went up and what stopped the run.
        UploadController second(&lib.state);
        // The run stops at the broken second draft, so the third is never tried; only the first is
        // stored and removed from the sheet.
        second.setInitialDrafts({draft(u"甲"_s, makeJpeg(30, 20)), draft(u"乙"_s, "broken"),
                                 draft(u"丙"_s, makeJpeg(30, 20))});
        QSignalSpy secondClosed(&second, &UploadController::closeRequested);
        await(second.uploadAllTask());
        QCOMPARE(secondClosed.count(), 0);
        QCOMPARE(titles(second.drafts()->drafts()), (QStringList{u"乙"_s, u"丙"_s}));
        QCOMPARE(lib.state.photos().size(), 1);
        QCOMPARE(lib.state.photos().first().title, u"甲"_s);
        // One toast joins the count of uploads that succeeded with the service's error for draft
        // 2.
        QCOMPARE(lib.state.toastMessage(),
                 std::optional(u"已上传 1 张照片，第 2 张上传失败：仅支持 JPEG 格式的照片"_s));
        QVERIFY(!second.isUploading());
        // Upload stays enabled, so the two remaining drafts can be sent again.
        QVERIFY(second.canUpload());
    }

    void draftsFromPickedFiles() {
        QTemporaryDir dir;
        QImage image(60, 40, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QVERIFY(image.save(dir.filePath(u"a.png"_s)));
        // b.jpg carries the .jpg suffix but holds no image data.
        QFile broken(dir.filePath(u"b.jpg"_s));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not an image");
        broken.close();
        QVERIFY(image.save(dir.filePath(u"c.jpg"_s)));
        const QList<QUrl> files{QUrl::fromLocalFile(dir.filePath(u"a.png"_s)),
                                QUrl::fromLocalFile(dir.filePath(u"b.jpg"_s)),
                                QUrl::fromLocalFile(dir.filePath(u"c.jpg"_s))};

        Library lib(0);
        GalleryController gallery;
        gallery.setAppState(&lib.state);
        QSignalSpy ready(&gallery, &GalleryController::uploadDraftsReady);
        await(gallery.loadPickedPhotosTask(files));
        QCOMPARE(ready.count(), 1);
        const QList<UploadDraftItem> drafts = gallery.takePendingDrafts();
        // The unreadable file is skipped, and names follow each file's position among those
        // picked, so the PNG and c.jpg become 1 and 3.
        QCOMPARE(titles(drafts), (QStringList{u"照片 1"_s, u"照片 3"_s}));
        QVERIFY(drafts[0].jpegData.startsWith("\xFF\xD8\xFF"));
        // The PNG is converted to JPEG data at its full 60×40 size.
        QCOMPARE(QImage::fromData(drafts[0].jpegData).size(), QSize(60, 40)); // full size

        // Adding more continues the numbering from the count at the start.
        UploadController upload(&lib.state);
        upload.setInitialDrafts(
            {draft(u"照片 1"_s, {}), draft(u"照片 2"_s, {}), draft(u"照片 3"_s, {})});
        // Removing the first draft leaves "照片 2" and "照片 3", a count of two.
        upload.removeDraft(upload.drafts()->drafts().first().id);
        // New drafts are numbered from the count of two at the start, giving 2 + 1 = 3 and 2 + 2 =
        // 4, so "照片 3" appears twice.
        await(upload.appendMoreTask({files[0], files[2]}));
        QCOMPARE(titles(upload.drafts()->drafts()),
                 (QStringList{u"照片 2"_s, u"照片 3"_s, u"照片 3"_s, u"照片 4"_s}));

        // Nothing usable picked: no sheet.
        await(gallery.loadPickedPhotosTask({files[1]}));
        QCOMPARE(ready.count(), 1);
    }

    void removingTheLastDraftCloses() {
        Library lib(0);
        UploadController upload(&lib.state);
        upload.setInitialDrafts({draft(u"一"_s, {})});
        QVERIFY(upload.canUpload());
        QSignalSpy closed(&upload, &UploadController::closeRequested);
        // Removing the only draft requests a close and disables upload.
        upload.removeDraft(upload.drafts()->drafts().first().id);
        QCOMPARE(closed.count(), 1);
        QVERIFY(!upload.canUpload());
    }
};

// Creates a QCoreApplication with no GUI and runs every private slot as a test.
QTEST_GUILESS_MAIN(TestLibraryScreens)
#include "tst_library_screens.moc"
