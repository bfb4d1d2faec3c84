// Drawing costs of the watermark, run under QT_QPA_PLATFORM=offscreen:
//   BM_OverlayFrame    the live overlay over a 390 x 844-point phone screen,
//                      one frame (goal: at most 2 ms)
//   BM_ComposeExport   the watermark over an 1800 x 2400 export, source
//                      already at the export size (text, shadow, compositing)

#include "watermark/OverlayPainter.h"
#include "watermark/WatermarkEngine.h"
#include "watermark/WatermarkText.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace quillory;
using namespace Qt::StringLiterals;

namespace {

const QString title = u"青檀影像"_s;
const QString subtitle = u"2026-12-15"_s;

void BM_OverlayFrame(benchmark::State &state) {
    QImage frame(390, 844, QImage::Format_ARGB32_Premultiplied);
    const WatermarkSettings settings;
    for (auto _ : state) {
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        watermark::paintOverlay(painter, frame.size(), title, subtitle, settings);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_OverlayFrame)->Unit(benchmark::kMillisecond);

void BM_ComposeExport(benchmark::State &state) {
    QImage photo(1800, 2400, QImage::Format_RGB32);
    photo.fill(QColor(90, 120, 150));
    const WatermarkSettings settings;
    for (auto _ : state) {
        state.PauseTiming();
        QImage canvas = photo.copy(); // a fresh, touched buffer, as a decoded photo is
        state.ResumeTiming();
        QImage out =
            watermark::composeWatermarkedImage(std::move(canvas), title, subtitle, settings);
        benchmark::DoNotOptimize(out.constBits());
    }
}
BENCHMARK(BM_ComposeExport)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    watermark::warmUpFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
