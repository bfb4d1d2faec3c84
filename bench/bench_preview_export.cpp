// "保存水印图" on the preview screen, end to end: a 4000 x 3000 photo served by
// the reference service in its own process over loopback is downloaded,
// decoded, composed and stored in a temporary photo library folder. Reports
// the time from the tap to the toast and the longest pause of the UI thread
// meanwhile, seen two ways: the gap between frames of a window whose
// animation never stops, and the gap between turns of the event loop. A
// report, not a test.
//
//   bench_preview_export [--rounds 6] [--service PATH]

#include "AppStateSingleton.h"
#include "QmlModule.h"
#include "ServiceProcess.h"
#include "features/preview/PhotoPreviewController.h"
#include "service/APIClient.h"
#include "service/Outcome.h"
#include "state/AppState.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace quillory;
using namespace Qt::StringLiterals;

namespace {

// A camera-like 4000 x 3000 JPEG: smooth colour with fine grain, so that it
// weighs what a phone photo weighs (a few megabytes), not a flat gradient's.
QByteArray cameraJpeg() {
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 4000, 3000);
    gradient.setColorAt(0, QColor(0x3A, 0x7B, 0xD5));
    gradient.setColorAt(1, QColor(0xE6, 0xA2, 0x3C));
    painter.fillRect(image.rect(), gradient);
    painter.end();
    // A fixed seed gives the same grain, and so the same JPEG bytes, on every run.
    QRandomGenerator grain(7);
    for (int y = 0; y < image.height(); ++y) {
        // RGB32 stores one QRgb per pixel, so a scan line can be written as an array of QRgb.
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Adds noise from -12 to 11 per pixel, the same for all three channels; clamp keeps
            // each channel within 0..255, so 250 + 11 gives 255.
            const int n = int(grain.bounded(24)) - 12;
            const QRgb p = line[x];
            line[x] = qRgb(std::clamp(qRed(p) + n, 0, 255), std::clamp(qGreen(p) + n, 0, 255),
                           std::clamp(qBlue(p) + n, 0, 255));
        }
    }
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(92);
    writer.write(image);
    return out;
}

// Watches the UI thread: frames of an animated window and turns of the
// event loop, keeping the longest gap of each since the last reset.
class PauseMeter : public QObject {
public:
    explicit PauseMeter(QQuickWindow *window) {
        // The clock starts before either connection, so frame times and tick times share one
        // origin.
        m_clock.start();
        connect(window, &QQuickWindow::frameSwapped, this, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            // A zero last time means no event since the reset: the first event only sets the
            // baseline, and gaps count from the second.
            if (m_lastFrame > 0)
                m_longestFrameGap = std::max(m_longestFrameGap, now - m_lastFrame);
            m_lastFrame = now;
            ++m_frames;
        });
        // A precise 1 ms timer: when the loop is free, ticks come about 1 ms apart, so a longer
        // gap is time the UI thread spent on something else.
        m_ticker.setInterval(1);
        m_ticker.setTimerType(Qt::PreciseTimer);
        connect(&m_ticker, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            if (m_lastTick > 0)
                m_longestTickGap = std::max(m_longestTickGap, now - m_lastTick);
            m_lastTick = now;
        });
        m_ticker.start();
    }
    void reset() {
        // Zeroing the last times makes the next frame and tick fresh baselines, so the idle wait
        // before a tap is not counted as a gap.
        m_lastFrame = m_lastTick = 0;
        m_longestFrameGap = m_longestTickGap = 0;
        m_frames = 0;
    }
    double longestFrameGapMs() const { return double(m_longestFrameGap) / 1e6; }
    double longestTickGapMs() const { return double(m_longestTickGap) / 1e6; }
    int frames() const { return m_frames; }

private:
    QElapsedTimer m_clock;
    QTimer m_ticker;
    qint64 m_lastFrame = 0, m_lastTick = 0;
    qint64 m_longestFrameGap = 0, m_longestTickGap = 0;
    int m_frames = 0;
};

const char *const kSpinnerQml = R"(
import QtQuick
Rectangle {
    width: 390; height: 200; color: "white"
    Rectangle {
        anchors.centerIn: parent; width: 60; height: 8; color: "#0E9455"
        RotationAnimation on rotation { from: 0; to: 360; duration: 800; loops: Animation.Infinite }
    }
})";

} // namespace

int main(int argc, char **argv) {
    // Defaults are set before QGuiApplication is built, since it reads them; values already in the
    // environment are kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    int rounds = 6;
    QString program = QStringLiteral(QUILLORY_DEVSERVICE_PATH);
    const QStringList args = app.arguments();
    // Options are read in pairs after the program name; a last option without a value is ignored.
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--rounds"_L1)
            rounds = std::max(1, args[i + 1].toInt());
        else if (args[i] == "--service"_L1)
            program = args[i + 1];
    }

    QTemporaryDir dir;
    const QString library = dir.filePath(u"library"_s);
    // The photo library is redirected into the temporary folder through the environment before
    // anything saves.
    qputenv("QUILLORY_PHOTO_LIBRARY", library.toUtf8());
    const QString password = u"bench-pass-1"_s;
    // Each setup step exits with 1 on failure, so the rounds below always start from an account, a
    // running service, a login and an uploaded photo.
    if (!bench::addAccount(program, dir.filePath(u"service"_s), u"BENCH"_s, password)) {
        std::fprintf(stderr, "add-account failed\n");
        return 1;
    }
    bench::ServiceProcess service;
    if (!bench::startService(service, program, dir.filePath(u"service"_s))) {
        std::fprintf(stderr, "service did not start\n");
        return 1;
    }

    APIClient client(service.baseUrl);
    KeychainStore keychain(std::make_shared<MemoryCredentialBackend>());
    Preferences preferences(dir.filePath(u"prefs.ini"_s));
    NoBiometricAuthenticator biometrics;
    AppState state({&client, &keychain, &preferences, &biometrics});
    if (!waitForOutcome(state.login(u"bench"_s, password)).ok()) {
        std::fprintf(stderr, "login failed\n");
        return 1;
    }
    const QByteArray jpeg = cameraJpeg();
    const QString token = *state.token();
    const QString fileName = u"camera.jpg"_s;
    const QMap<QString, QString> fields{{u"title"_s, u"4000x3000"_s}};
    if (!waitForOutcome(client.uploadPhoto(token, jpeg, fileName, fields)).ok()) {
        std::fprintf(stderr, "upload failed\n");
        return 1;
    }
    // The refresh fills state.photos(), which the preview opens below.
    waitForOutcome(state.refreshAll());

    registerQuilloryQmlModule();
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(kSpinnerQml, QUrl());
    QQuickWindow window;
    auto *content = qobject_cast<QQuickItem *>(component.create());
    if (!content) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    content->setParentItem(window.contentItem());
    window.resize(390, 200);
    window.show();
    // The meter watches the animated window, which keeps producing frames while the UI thread is
    // free.
    PauseMeter meter(&window);

    PhotoPreviewController preview;
    preview.setAppState(&state);
    // Opens the preview on the first photo of the refreshed list, then marks it as appeared.
    preview.open(state.photos(), state.photos().first().id);
    preview.appeared();

    std::printf("photo: 4000x3000 JPEG, %.1f MB, served by %s\n", double(jpeg.size()) / 1e6,
                qPrintable(service.baseUrl));
    std::printf("%-6s %12s %18s %18s %7s\n", "round", "tap->toast", "longest frame gap",
                "longest loop gap", "frames");
    std::vector<double> times, frameGaps;
    for (int round = 1; round <= rounds; ++round) {
        // Clearing the toast first means the message checked after this round is one this round
        // set; the 300 ms idle that follows lets the window settle.
        state.showToast(QString()); // a fresh toast each round
        QEventLoop idle;
        QTimer::singleShot(300, &idle, &QEventLoop::quit);
        idle.exec();

        QEventLoop loop;
        QElapsedTimer clock;
        // Connected before the tap; the loop quits on the first non-empty toast, whatever its
        // text.
        const auto connection =
            QObject::connect(&state, &AppState::toastMessageChanged, &loop, [&] {
                if (state.toastMessage())
                    loop.quit();
            });
        // Reset just before the tap, so the gaps and frames belong to this round only.
        meter.reset();
        clock.start();
        preview.saveWatermarkedPhoto(); // what the button does
        loop.exec();
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        QObject::disconnect(connection);
        // Any toast other than the saved message ends the bench with 1 and prints that toast.
        if (state.toastMessage() != u"水印图已保存到相册"_s) {
            std::fprintf(stderr, "round %d failed: %s\n", round,
                         qPrintable(state.toastMessage().value_or(QString())));
            return 1;
        }
        std::printf("%-6d %9.0f ms %15.1f ms %15.1f ms %7d\n", round, ms, meter.longestFrameGapMs(),
                    meter.longestTickGapMs(), meter.frames());
        times.push_back(ms);
        frameGaps.push_back(meter.longestFrameGapMs());
    }
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    // The median is the element at size/2 after sorting: with 6 rounds, that is the fourth
    // fastest.
    std::printf("median tap->toast %.0f ms (goal < 400), worst %.0f ms; worst frame gap %.1f ms "
                "(goal < 20)\n",
                sorted[sorted.size() / 2], sorted.back(),
                *std::max_element(frameGaps.begin(), frameGaps.end()));
    // The service runs in its own process and is killed here, then given 5 s to exit.
    service.process.kill();
    service.process.waitForFinished(5000);
    return 0;
}
