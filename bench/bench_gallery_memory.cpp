// Resident memory of the gallery screen over 10 000 photos: loads GalleryView
// offscreen, scrolls its grid from top to bottom in steps, letting each
// screenful of thumbnails load, and reports VmRSS and VmHWM. The thumbnails
// are six local 1600×1200 JPEGs, so every card decodes a real file.
//
// Run: QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software bench_gallery_memory [photos]
#include "AppStateSingleton.h"
#include "QmlModule.h"
#include "service/APIClient.h"
#include "state/AppState.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QThreadPool>

#include <cstdio>
#include <functional>

using namespace quillory;
using namespace Qt::StringLiterals;

namespace {

// A line of /proc/self/status, in kB.
long statusKb(const char *key) {
    // Reads the whole status file and returns the first number after the key's colon, so a line
    // "VmRSS:   52340 kB" gives 52340; it returns -1 when the file cannot be opened or no line has
    // the key.
    QFile file(u"/proc/self/status"_s);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Runs the event loop for `ms` milliseconds of wall time, with each pass handling events for at
// most 5 ms.
void spin(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Outside exec() nothing runs the deferred deletes of the delegates
        // that scrolled away; the running app's event loop does.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    QGuiApplication::setFont(QFont(u"Noto Sans CJK SC"_s));
    QQuickStyle::setStyle(u"Basic"_s);

    QTemporaryDir dir;
    QStringList files;
    for (int i = 0; i < 6; ++i) {
        QImage image(1600, 1200, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 1600, 1200);
        gradient.setColorAt(0, QColor::fromHsv(i * 60, 180, 220));
        gradient.setColorAt(1, QColor::fromHsv(i * 60 + 30, 200, 90));
        painter.fillRect(image.rect(), gradient);
        painter.end();
        files << dir.filePath(u"photo-%1.jpg"_s.arg(i));
        image.save(files.last(), "JPEG", 90);
    }

    APIClient client(u"http://127.0.0.1:9"_s);
    auto backend = std::make_shared<MemoryCredentialBackend>();
    KeychainStore keychain(backend);
    Preferences preferences(dir.filePath(u"prefs.ini"_s));
    NoBiometricAuthenticator biometrics;
    AppState state({&client, &keychain, &preferences, &biometrics});
    // The singleton and the module are set up before the engine exists, so the view loaded below
    // binds to this state.
    AppStateSingleton::setInstance(&state);
    registerQuilloryQmlModule();

    QList<PhotoItem> photos;
    photos.reserve(count);
    for (int i = 0; i < count; ++i) {
        PhotoItem p;
        p.id = u"photo-%1"_s.arg(i);
        p.title = u"照片 %1"_s.arg(i + 1);
        // Every third photo, starting at index 0, goes to 小票, and the others go to 旅行.
        p.album = i % 3 ? u"旅行"_s : u"小票"_s;
        p.purchaseDate =
            u"2024-%1-%2"_s.arg(1 + i % 12, 2, 10, QChar(u'0')).arg(1 + i % 28, 2, 10, QChar(u'0'));
        p.dateShort = p.purchaseDate.mid(5);
        // Photos cycle through the six files, and the thumbnail URL is the full image, so each
        // card decodes a 1600×1200 file.
        p.url = QUrl::fromLocalFile(files[i % files.size()]).toString();
        p.thumbUrl = p.url;
        photos.append(p);
    }
    // Taken after the list is built but before the store takes it.
    const long beforeKb = statusKb("VmRSS");
    state.setPhotos(std::move(photos));

    QQmlApplicationEngine engine;
    engine.addImportPath(u"qrc:/"_s);
    engine.loadData(
        "import QtQuick\nimport Quillory\n"
        "Window { width: 390; height: 844; visible: true; color: Theme.systemBackground\n"
        "  GalleryView { anchors.fill: parent } }",
        QUrl(u"qrc:/bench/GalleryHost.qml"_s));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    // The grid is found by its object name; without it there is nothing to scroll, and the bench
    // exits with 1.
    auto *grid = window->findChild<QQuickItem *>(u"photoGrid"_s);
    if (!grid)
        return 1;
    // Half a second for the first screenful to load before the shown figure is read.
    spin(500);
    const long shownKb = statusKb("VmRSS");

    QElapsedTimer timer;
    timer.start();
    // Each step moves 80% of the 844-pixel window, 675.2 px, so consecutive screenfuls overlap by
    // a fifth.
    const qreal step = 844 * 0.8;
    int steps = 0;
    for (;;) {
        // The grid's last reachable contentY, recomputed each pass so that a content height that
        // changes while scrolling is followed: contentHeight 30000, height 844, and zero margin
        // and origin give 29156.
        const qreal maxY =
            grid->property("contentHeight").toReal() - grid->property("height").toReal() +
            grid->property("bottomMargin").toReal() + grid->property("originY").toReal();
        const qreal y = grid->property("contentY").toReal();
        if (y >= maxY)
            break;
        // Clamping lands the last step exactly on maxY, so the next pass breaks.
        grid->setProperty("contentY", std::min(maxY, y + step));
        ++steps;
        // Let this screenful's thumbnails decode and draw.
        spin(4);
        // Waits up to 50 ms for the global thread pool to have no running jobs.
        QThreadPool::globalInstance()->waitForDone(50);
        // Grabbing renders the window, so the scrolled-in cards are drawn; setting NO_GRAB skips
        // it.
        if (qEnvironmentVariableIsEmpty("NO_GRAB"))
            window->grabWindow();
    }
    const qint64 scrollMs = timer.elapsed();
    spin(300);
    // The figure means something only when the cards on screen did decode.
    int ready = 0;
    int thumbnails = 0;
    // Visits every item under the grid depth first, counting the visible items named thumbnail
    // and, among them, those whose status is 1.
    const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        if (item->objectName() == u"thumbnail"_s && item->isVisible()) {
            ++thumbnails;
            ready += item->property("status").toInt() == 1; // Image.Ready
        }
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    walk(grid);
    std::printf("thumbnails alive %d, decoded %d\n", thumbnails, ready);
    std::printf("photos %d, grid rows %d, scroll steps %d in %lld ms\n", count,
                grid->property("count").toInt(), steps, static_cast<long long>(scrollMs));
    // statusKb is read anew for each value, so the kB and MB figures are separate readings; VmHWM
    // is the peak resident size since the process started.
    std::printf("VmRSS before load %ld kB, GalleryView shown %ld kB, after scrolling to the end "
                "%ld kB (%.1f MB); peak VmHWM %ld kB (%.1f MB)\n",
                beforeKb, shownKb, statusKb("VmRSS"), statusKb("VmRSS") / 1024.0, statusKb("VmHWM"),
                statusKb("VmHWM") / 1024.0);
    return 0;
}
