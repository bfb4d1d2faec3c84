// Drawing costs of the watermark (a report: it never fails on a figure).
//
//   bench_watermark [DPR] [FRAMES]        (device pixel ratio 3, 200 frames by default)
//
// One summary line per measure, each the median over the frames:
//   overlay frame   the live overlay over a 390 x 844-point phone screen at DPR,
//                   as a member sees it change: a Qt Quick frame in which the
//                   overlay item repaints its (390 x 844) x DPR image, the image
//                   is uploaded as a texture and the scene is drawn and presented
//                   (basic render loop, so the whole frame is timed on this thread).
//                   Under Xvfb with the xcb platform this is OpenGL (Mesa); on the
//                   offscreen platform Qt Quick's software renderer.
//   overlay paint   the same item's drawing alone, into its DPR-sized image
//   export compose  the watermark and its shadow over an 1800 x 2400 export

#include "watermark/OverlayPainter.h"
#include "watermark/WatermarkEngine.h"
#include "watermark/WatermarkOverlay.h"
#include "watermark/WatermarkText.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace quillory;
using namespace Qt::StringLiterals;

namespace {

const QString title = u"青檀影像"_s;
const QString subtitle = u"2026-12-15"_s;
constexpr QSize kScreen(390, 844);

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Milliseconds of each of `frames` runs of `fn`, after a few unmeasured ones.
std::vector<double> timed(int frames, const std::function<void(int)> &fn) {
    for (int i = 0; i < 3; ++i)
        fn(i);
    std::vector<double> ms;
    QElapsedTimer timer;
    for (int i = 0; i < frames; ++i) {
        timer.start();
        fn(i);
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return ms;
}

void report(const char *what, double dpr, const std::vector<double> &ms, const char *note) {
    const double p90 = [&] {
        std::vector<double> v = ms;
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() * 9 / 10];
    }();
    std::printf("%-15s DPR %g: median %.2f ms, 90th percentile %.2f ms over %zu frames%s\n", what,
                dpr, median(ms), p90, ms.size(), note);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv) {
    const double dpr = argc > 1 ? std::max(1.0, QByteArray(argv[1]).toDouble()) : 3.0;
    const int frames = argc > 2 ? std::max(1, QByteArray(argv[2]).toInt()) : 200;
    // The whole screen at the asked ratio; the basic loop renders on this
    // thread, so a frame's time is the time until it is presented.
    qputenv("QT_SCALE_FACTOR", QByteArray::number(dpr));
    qputenv("QSG_RENDER_LOOP", "basic");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" &&
        qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    watermark::warmUpFonts();
    const WatermarkSettings settings;

    {
        QQuickWindow window;
        window.resize(kScreen);
        window.setColor(QColor(40, 40, 40));
        auto *overlay = new WatermarkOverlay(window.contentItem());
        overlay->setSize(QSizeF(kScreen));
        overlay->setTitle(title);
        overlay->setSubtitle(subtitle);
        window.show();
        bool swapped = false;
        QObject::connect(&window, &QQuickWindow::frameSwapped, [&] { swapped = true; });
        const auto frame = [&](int i) {
            // A change the member makes: the subtitle's date, say.
            overlay->setSubtitle(i % 2 ? u"2026-12-16"_s : subtitle);
            swapped = false;
            QEventLoop loop;
            QTimer::singleShot(2000, &loop, &QEventLoop::quit);
            QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
            window.update();
            loop.exec();
        };
        const std::vector<double> ms = timed(frames, frame);
        const QString api =
            window.rendererInterface()
                ? (window.rendererInterface()->graphicsApi() == QSGRendererInterface::Software
                       ? u"software renderer"_s
                       : u"hardware-API renderer"_s)
                : u"?"_s;
        const QByteArray note = (u", %1, %2 x %3 texture, window DPR %4"_s.arg(api)
                                     .arg(qRound(kScreen.width() * window.devicePixelRatio()))
                                     .arg(qRound(kScreen.height() * window.devicePixelRatio()))
                                     .arg(window.devicePixelRatio()) +
                                 (swapped ? QString() : u", a frame did not present"_s))
                                    .toUtf8();
        report("overlay frame", dpr, ms, note.constData());
    }

    {
        QImage image(qRound(kScreen.width() * dpr), qRound(kScreen.height() * dpr),
                     QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        const auto paint = [&](int) {
            image.fill(Qt::transparent);
            QPainter painter(&image);
            watermark::paintOverlay(painter, QSizeF(kScreen), title, subtitle, settings);
        };
        report("overlay paint", dpr, timed(frames, paint), "");
    }

    {
        QImage photo(1800, 2400, QImage::Format_RGB32);
        photo.fill(QColor(90, 120, 150));
        const int rounds = std::max(5, frames / 10);
        std::vector<double> ms;
        for (int i = 0; i < rounds + 1; ++i) {
            QImage canvas = photo.copy(); // a fresh, touched buffer, as a decoded photo is
            QElapsedTimer timer;
            timer.start();
            const QImage out =
                watermark::composeWatermarkedImage(std::move(canvas), title, subtitle, settings);
            if (i > 0)
                ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        std::printf("%-15s 1800 x 2400: median %.2f ms over %zu rounds\n", "export compose",
                    median(ms), ms.size());
    }
    return 0;
}
