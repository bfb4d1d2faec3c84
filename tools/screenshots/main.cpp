// Renders every account, photo library and team screen offscreen, light and dark, at 390×844 into
// PNG files, for looking at (never for pixel assertions).
#include "AppStateSingleton.h"
#include "Appearance.h"
#include "QmlModule.h"
#include "features/gallery/GalleryController.h"
#include "features/watermark/WatermarkStyleAutoSave.h"
#include "records/AccountRecords.h"
#include "records/PhotoRecords.h"
#include "records/TeamRecords.h"
#include "records/WatermarkRecords.h"
#include "service/APIClient.h"
#include "state/AppState.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace quillory;
using namespace Qt::StringLiterals;

namespace {

// QTest::qWait keeps the event loop running while it waits, so bindings, transitions and image
// loads move on before a grab; the default 450 ms is the pause every shot takes.
void settle(int ms = 450) {
    QTest::qWait(ms);
}

// Searches, at any depth, only the descendants of the first root object by objectName, and returns
// null when none matches; main checks that a root object exists before any search runs.
QObject *find(QQmlApplicationEngine &engine, const QString &name) {
    return engine.rootObjects().first()->findChild<QObject *>(name);
}

// Calls "clicked" by name through the meta-object system, so it works for any QML object that has
// a clicked signal or method; a missing object only warns, so the remaining screens are still
// shot.
void click(QQmlApplicationEngine &engine, const QString &name) {
    if (QObject *o = find(engine, name))
        QMetaObject::invokeMethod(o, "clicked");
    else
        qWarning("screenshots: no %s", qPrintable(name));
}

// Closes every open sheet, alert and menu.
void closePopups(QQmlApplicationEngine &engine) {
    // findChildren searches recursively; objects without an "opened" property give an invalid
    // QVariant, which converts to false, so only popups that are actually open get close called.
    const auto objects = engine.rootObjects().first()->findChildren<QObject *>();
    for (QObject *o : objects) {
        if (o->property("opened").toBool())
            QMetaObject::invokeMethod(o, "close");
    }
    // Gives the close transitions time to finish before the next grab.
    settle(400);
}

// Demo photos: a few local pictures that the thumbnails load like remote ones.
QList<PhotoItem> demoPhotos(const QTemporaryDir &dir) {
    // Eight photos are made from six colours, so the colours repeat; each gradient runs from
    // colours[i % 6] to colours[(i + 2) % 6] made darker, e.g. i = 7 goes from colours[1] to a
    // darkened colours[3].
    const QList<QColor> colours = {QColor(0x3A7BD5), QColor(0xE6A23C), QColor(0x0E9455),
                                   QColor(0xC0392B), QColor(0x8E44AD), QColor(0x2C3E50)};
    // titles and albums are read by the same index and the loop runs over titles, so albums must
    // have at least as many entries; index 4 has no album.
    const QStringList titles = {u"首尔塔夜景"_s, u"咖啡小票"_s, u"护照照片"_s, u"海边日落"_s,
                                u"周末市集"_s,   u"书房一角"_s, u"雪山清晨"_s, u"生日蛋糕"_s};
    const QStringList albums = {u"旅行"_s, u"小票"_s, u"证件"_s, u"旅行"_s,
                                u""_s,     u"生活"_s, u"旅行"_s, u"生活"_s};
    QList<PhotoItem> photos;
    for (int i = 0; i < titles.size(); ++i) {
        QImage image(600, 450, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 600, 450);
        gradient.setColorAt(0, colours[i % colours.size()]);
        gradient.setColorAt(1, colours[(i + 2) % colours.size()].darker(140));
        painter.fillRect(image.rect(), gradient);
        painter.end();
        const QString path = dir.filePath(u"demo-%1.jpg"_s.arg(i));
        image.save(path, "JPEG", 85);
        PhotoItem p;
        p.id = u"demo-%1"_s.arg(i);
        p.title = titles[i];
        p.album = albums[i];
        // Month is 5 - i % 3 and day is 20 - i, both zero-padded to two digits: for i = 4 this
        // gives "2024-04-16", and mid(5) gives the dateShort "04-16".
        p.purchaseDate =
            u"2024-%1-%2"_s.arg(5 - i % 3, 2, 10, QChar(u'0')).arg(20 - i, 2, 10, QChar(u'0'));
        p.dateShort = p.purchaseDate.mid(5);
        // Only photo 1 gets a note.
        p.note = i == 1 ? u"38 元"_s : QString();
        // Both the full image and the thumbnail point at the same local JPEG.
        p.url = QUrl::fromLocalFile(path).toString();
        p.thumbUrl = p.url;
        photos.append(p);
    }
    return photos;
}

// The photo library tab: the grid, manage mode, the edit sheet, the upload sheet.
template <typename Shoot>
void shootGallery(QQmlApplicationEngine &engine, AppState &state, const QTemporaryDir &dir,
                  const Shoot &shoot) {
    // The demo photos replace the state's photos before the gallery tab (index 0) is selected, so
    // the first shot already shows the grid.
    state.setPhotos(demoPhotos(dir));
    if (QObject *tabs = find(engine, u"mainTabs"_s))
        tabs->setProperty("selectedTab", 0);
    QObject *view = find(engine, u"galleryView"_s);
    if (!view) {
        qWarning("screenshots: no gallery");
        return;
    }
    auto *controller = view->property("controller").value<GalleryController *>();
    shoot(u"9-gallery"_s);
    // Only photos 0, 3 and 6 have this album, so the filtered grid shows three of the eight.
    controller->model()->setSelectedAlbum(u"旅行"_s);
    shoot(u"10-gallery-filtered"_s);
    // The filter is cleared first so manage mode shows the full grid, with two photos selected.
    controller->model()->resetFilters();
    controller->setManageMode(true);
    controller->model()->toggleSelected(u"demo-0"_s);
    controller->model()->toggleSelected(u"demo-3"_s);
    shoot(u"11-gallery-manage"_s);
    if (QObject *confirm = find(engine, u"batchConfirm"_s))
        QMetaObject::invokeMethod(confirm, "open");
    shoot(u"12-gallery-batch-confirm"_s);
    if (QObject *confirm = find(engine, u"batchConfirm"_s))
        QMetaObject::invokeMethod(confirm, "close");
    controller->setManageMode(false);
    // No demo title contains this text, so the grid shows its no-match state.
    controller->model()->setSearchText(u"冰岛"_s);
    shoot(u"13-gallery-no-match"_s);
    controller->model()->resetFilters();
    // A QML function receives its parameters as QVariant, so the id is passed wrapped in one.
    QMetaObject::invokeMethod(view, "editPhoto", Q_ARG(QVariant, u"demo-1"_s));
    shoot(u"14-edit-sheet"_s);
    click(engine, u"datePicker"_s);
    shoot(u"14b-edit-date"_s);
    closePopups(engine);
    QMetaObject::invokeMethod(view, "editPhoto", Q_ARG(QVariant, u"demo-1"_s));
    if (QObject *sheet = find(engine, u"editSheet"_s))
        QMetaObject::invokeMethod(sheet, "close");
    // i * 2 picks demo-0, demo-2 and demo-4 from the files demoPhotos saved in dir.
    QList<QUrl> picked;
    for (int i = 0; i < 3; ++i)
        picked.append(QUrl::fromLocalFile(dir.filePath(u"demo-%1.jpg"_s.arg(i * 2))));
    controller->loadPickedPhotos(picked);
    // A longer wait than the other shots, so the picked files can finish loading into the upload
    // sheet.
    settle(1200);
    shoot(u"15-upload-sheet"_s);
    if (QObject *sheet = find(engine, u"uploadSheet"_s))
        QMetaObject::invokeMethod(sheet, "close");
    settle(400);
}

// With external true: someone else's space with three members and no requests. With false: the own
// space with two members and two pending requests, with pendingRequestCount matching that list's
// length.
TeamInfo demoTeam(bool external) {
    TeamInfo team;
    team.inExternalTeam = external;
    if (external) {
        team.currentSpace = TeamSpace{u"20"_s, u"大禾的照片夹"_s, u"Q7MK2P"_s};
        team.members = {{u"3"_s, u"大禾"_s, true, false},
                        {u"4"_s, u"阿禾"_s, false, true},
                        {u"5"_s, u"小檀"_s, false, false}};
        return team;
    }
    team.currentSpace = TeamSpace{u"10"_s, u"阿禾的照片夹"_s, u"AB3XY9"_s};
    team.members = {{u"1"_s, u"阿禾"_s, true, true}, {u"2"_s, u"小檀"_s, false, false}};
    team.pendingRequests = {{u"7"_s, u"小禾"_s, {}, {}}, {u"8"_s, u"青青"_s, {}, {}}};
    team.pendingRequestCount = 2;
    return team;
}

// The team screen pushed from the profile: the own space with two
// applications waiting, then the layout of a member of someone else's team.
template <typename Shoot>
void shootTeam(QQmlApplicationEngine &engine, AppState &state, const Shoot &shoot) {
    // The team is set before the row is clicked, so the pushed screen opens with the demo data.
    state.setTeam(demoTeam(false));
    click(engine, u"teamRow"_s);
    settle(400);
    QObject *view = find(engine, u"teamSharingView"_s);
    if (!view) {
        qWarning("screenshots: no team screen");
        return;
    }
    shoot(u"16-team-own"_s);
    if (QObject *confirm = find(engine, u"removeConfirm"_s)) {
        // removingMember is set before the dialog opens, so it shows member 小檀 (id "2").
        view->setProperty("removingMember",
                          QVariantMap{{u"id"_s, u"2"_s}, {u"nickname"_s, u"小檀"_s}});
        QMetaObject::invokeMethod(confirm, "open");
    }
    shoot(u"17-team-remove-confirm"_s);
    closePopups(engine);
    // The team in the state is swapped while the screen stays open, so the same screen redraws in
    // the external layout.
    state.setTeam(demoTeam(true));
    shoot(u"18-team-external"_s);
    // Pops back to the profile, the screen the next steps start from.
    QMetaObject::invokeMethod(view, "goBack");
    settle(400);
}

// Style changes of the shots are never saved: nothing listens, and the
// failure's toast would cover the next screens.
class HeldTimer final : public DebounceTimer {
public:
    // The callback is dropped and isActive always reports false, so no debounced save ever runs.
    void start(std::chrono::milliseconds, std::function<void()>) override {}
    void cancel() override {}
    bool isActive() const override { return false; }
};

// The watermark settings screen pushed from the profile: the sample on the
// dark canvas, the custom second line on the light one, the rename alert.
template <typename Shoot>
void shootWatermarkSettings(QQmlApplicationEngine &engine, const Shoot &shoot) {
    click(engine, u"watermarkRow"_s);
    settle(400);
    QObject *view = find(engine, u"watermarkSettingsView"_s);
    if (!view) {
        qWarning("screenshots: no watermark settings");
        return;
    }
    shoot(u"19-watermark-settings"_s);
    auto *controller = view->property("controller").value<QObject *>();
    // A light preview with content mode 3 and a custom text is set directly on the controller,
    // without going through the controls.
    controller->setProperty("previewDarkBg", false);
    controller->setProperty("contentModeIndex", 3);
    controller->setProperty("contentText", u"仅供家人浏览"_s);
    QObject *list = view->findChild<QObject *>(u"watermarkList"_s);
    if (list)
        list->setProperty("contentY", 330);
    shoot(u"20-watermark-custom-light"_s);
    // startRename receives one QVariant that holds the map with the id and the current name.
    QMetaObject::invokeMethod(view, "startRename",
                              Q_ARG(QVariant, QVariant::fromValue(QVariantMap{
                                                  {u"id"_s, u"2"_s}, {u"name"_s, u"青檀集"_s}})));
    shoot(u"21-watermark-rename"_s);
    closePopups(engine);
    if (list)
        list->setProperty("contentY", 0);
    // Back to the style the other screens are shot with.
    controller->setProperty("contentModeIndex", 1);
    controller->setProperty("previewDarkBg", true);
    QMetaObject::invokeMethod(view, "goBack");
    settle(400);
}

// Serves the demo photos over loopback HTTP, as the service serves photo
// files, so that the preview's exports have something to download.
class DemoFileServer : public QTcpServer {
public:
    // Listens on a free port that the system chooses on localhost, and answers each accepted
    // socket whenever it has data to read; urlFor reads the chosen port, so it is only useful
    // after the listen call.
    explicit DemoFileServer(QString folder)
        : m_folder(std::move(folder)) {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
        });
        listen(QHostAddress::LocalHost);
    }
    QString urlFor(const QString &fileName) const {
        return u"http://127.0.0.1:%1/%2"_s.arg(serverPort()).arg(fileName);
    }

private:
    // Expects the whole request line in one read: the text up to the first newline is split on
    // spaces, word 1 is the path, and only its last segment is kept, so "GET /x/demo-3.jpg
    // HTTP/1.1" looks up "demo-3.jpg" in m_folder.
    void answer(QTcpSocket *socket) {
        const QByteArray head = socket->readAll();
        const QList<QByteArray> words = head.left(head.indexOf('\n')).split(' ');
        const QString name = QString::fromUtf8(words.value(1)).section(u'/', -1);
        QFile file(QDir(m_folder).filePath(name));
        // A file that is missing, unreadable or empty gives an empty body, which becomes a 404
        // with Content-Length 0.
        const QByteArray body = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        socket->write(body.isEmpty() ? "HTTP/1.1 404 Not Found\r\n" : "HTTP/1.1 200 OK\r\n");
        socket->write("Content-Type: image/jpeg\r\nConnection: close\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n" + body);
        // Disconnecting after one reply matches the "Connection: close" header, so each request
        // gets its own connection.
        socket->disconnectFromHost();
    }
    QString m_folder;
};

// The preview pushed over the gallery, its adjust sheet and its share sheet.
template <typename Shoot>
void shootPreview(QQmlApplicationEngine &engine, AppState &state, const QTemporaryDir &dir,
                  const Shoot &shoot) {
    // The server lives on the stack only for this function, so the HTTP URLs stop answering once
    // it returns.
    DemoFileServer files(dir.path());
    QList<PhotoItem> photos = demoPhotos(dir);
    for (int i = 0; i < photos.size(); ++i)
        photos[i].url = files.urlFor(u"demo-%1.jpg"_s.arg(i));
    // A long note for the photo that is previewed.
    photos[3].note = u"傍晚在海边，风很大，浪一层层涌上来。"_s;
    state.setPhotos(photos);
    QObject *gallery = find(engine, u"galleryView"_s);
    if (!gallery)
        return;
    // previewRequested is invoked with a QString argument, so it must declare a string parameter
    // for the call to match.
    QMetaObject::invokeMethod(gallery, "previewRequested", Q_ARG(QString, u"demo-3"_s));
    settle(900);
    shoot(u"22-preview"_s);
    QObject *preview = find(engine, u"photoPreviewView"_s);
    if (!preview)
        return;
    if (QObject *sheet = find(engine, u"adjustSheet"_s))
        QMetaObject::invokeMethod(sheet, "open");
    shoot(u"23-preview-adjust"_s);
    closePopups(engine);
    auto *controller = preview->property("controller").value<QObject *>();
    QMetaObject::invokeMethod(controller, "prepareShare");
    // Polls at most 100 times at 50 ms, about 5 s, and stops as soon as shareId is non-empty.
    for (int i = 0; i < 100 && controller->property("shareId").toString().isEmpty(); ++i)
        settle(50);
    shoot(u"24-preview-share"_s);
    closePopups(engine);
    QMetaObject::invokeMethod(preview, "goBack");
    settle(400);
}

} // namespace

// An optional first argument sets the output folder, with build/screenshots as the default; mkpath
// also creates any missing parent folders.
int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    const QString outDir = app.arguments().value(1, u"build/screenshots"_s);
    QDir().mkpath(outDir);
    QFont font(u"Noto Sans CJK SC"_s);
    font.setPixelSize(17);
    QGuiApplication::setFont(font);
    QQuickStyle::setStyle(u"Basic"_s);
    registerQuilloryQmlModule();

    // Each scheme gets a fresh temporary folder, client, keychain, state and engine, all destroyed
    // at the end of the pass, so the dark pass does not inherit anything from the light one.
    for (const QString &scheme : {u"light"_s, u"dark"_s}) {
        Appearance::forceScheme(scheme);
        QTemporaryDir dir;
        // Nothing listens here: every load fails quietly, the figures below stay.
        APIClient client(u"http://127.0.0.1:9"_s);
        // The in-memory store is prefilled with a saved account and password, so the restore and
        // login screens have values to show.
        auto backend = std::make_shared<MemoryCredentialBackend>();
        backend->items.insert(KeychainStore::accountName(KeychainStore::Key::SavedAccount),
                              u"RW20240101"_s);
        backend->items.insert(KeychainStore::accountName(KeychainStore::Key::SavedPassword),
                              u"demo"_s);
        KeychainStore keychain(backend);
        Preferences preferences(dir.filePath(u"prefs.ini"_s));
        NoBiometricAuthenticator biometrics;
        AppState state({&client, &keychain, &preferences, &biometrics});
        // The singleton is given the stack-allocated state before the engine loads Main.qml, so
        // QML sees this pass's state.
        AppStateSingleton::setInstance(&state);
        // The held timer keeps the style edits made in shootWatermarkSettings from triggering
        // saves.
        new WatermarkStyleAutoSave(&state, std::make_unique<HeldTimer>());

        QQmlApplicationEngine engine;
        engine.addImportPath(u"qrc:/"_s);
        engine.load(QUrl(u"qrc:/Quillory/Main.qml"_s));
        // Exits with 1 if Main.qml produced no root object; every later find relies on that first
        // root object.
        if (engine.rootObjects().isEmpty())
            return 1;
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        // Every shot settles first, then grabs the window into a file such as "4-profile-dark.png"
        // in outDir.
        const auto shoot = [&](const QString &name) {
            settle();
            window->grabWindow().save(outDir + u'/' + name + u'-' + scheme + u".png"_s);
        };

        shoot(u"1-restore"_s); // the restore runs against the memory store: brief
        settle(800);
        shoot(u"2-login"_s);
        click(engine, u"eyeButton"_s);
        if (QObject *view = find(engine, u"legalSheet"_s))
            QMetaObject::invokeMethod(view, "open");
        // legalDoc is set on the sheet's parent, not on the sheet, to pick the terms document.
        if (QObject *login = find(engine, u"legalSheet"_s)->parent())
            login->setProperty("legalDoc", u"terms"_s);
        shoot(u"3-legal-terms"_s);

        Member member;
        member.appAccount = u"RW20240101"_s;
        member.tenantName = u"阿禾的照片夹"_s;
        member.nickname = u"阿禾"_s;
        member.passwordSet = true;
        member.wechatBound = false;
        // After the login shots, the state gets a token, member, storage, team and watermark
        // names, so the main tabs have content.
        state.setToken(u"screenshot"_s);
        state.setMember(member);
        StorageInfo storage = StorageInfo::empty();
        // 47 MiB is 49,283,072 bytes; percent is set on its own and is not worked out from
        // usedBytes.
        storage.usedBytes = 47LL * 1024 * 1024;
        storage.percent = 89.6;
        state.setStorage(storage);
        TeamInfo team;
        // Only the request count is set here; shootTeam later replaces the whole team.
        team.pendingRequestCount = 2;
        state.setTeam(team);
        state.setWatermarkNames({{u"1"_s, u"阿禾"_s, true}, {u"2"_s, u"青檀集"_s, false}});
        state.setActiveWatermarkNameId(u"1"_s);
        // The toast is raised before the 300 ms wait and the switch to tab 1.
        state.showToast(u"空间名称已更新"_s);
        settle(300);
        if (QObject *tabs = find(engine, u"mainTabs"_s))
            tabs->setProperty("selectedTab", 1);
        click(engine, u"storageChip"_s);
        shoot(u"4-profile"_s);
        click(engine, u"renameButton"_s);
        shoot(u"5-rename"_s);
        if (QObject *alert = find(engine, u"renameAlert"_s))
            QMetaObject::invokeMethod(alert, "close");
        if (QObject *confirm = find(engine, u"logoutConfirm"_s))
            QMetaObject::invokeMethod(confirm, "open");
        shoot(u"6-logout-confirm"_s);
        if (QObject *confirm = find(engine, u"logoutConfirm"_s))
            QMetaObject::invokeMethod(confirm, "close");
        // Runs while the profile is showing and returns to it, so the security row can be clicked
        // next.
        shootWatermarkSettings(engine, shoot);
        click(engine, u"securityRow"_s);
        settle(400);
        shoot(u"7-account-security"_s);
        if (QObject *row = find(engine, u"passwordRow"_s))
            QMetaObject::invokeMethod(row, "clicked");
        shoot(u"8-change-password"_s);
        closePopups(engine);
        // Back to the profile, from which the team screen is pushed.
        for (QObject *o : engine.rootObjects().first()->findChildren<QObject *>()) {
            // The goBack() check uses the normalized signature, so only page-like objects with
            // that title are popped; the title alone could also match other objects.
            if (o->property("title").toString() == u"账号与安全"_s &&
                o->metaObject()->indexOfMethod("goBack()") >= 0)
                QMetaObject::invokeMethod(o, "goBack");
        }
        settle(400);

        // Order matters: shootGallery leaves the gallery tab selected, and shootPreview needs
        // galleryView to request the preview from.
        shootTeam(engine, state, shoot);
        shootGallery(engine, state, dir, shoot);
        shootPreview(engine, state, dir, shoot);
    }
    return 0;
}
