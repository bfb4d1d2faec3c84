// The floor of start to first frame: one empty Qt Quick window, linked to Qt
// Quick alone. bench_first_frame starts it with its start time.
//
// Run: bench_bare_window <start time, CLOCK_MONOTONIC nanoseconds>
#include "FirstFrame.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char **argv) {
    const qint64 start = argc > 1 ? QByteArray(argv[1]).toLongLong() : bench::monotonicNs();
    QGuiApplication app(argc, argv);
    bench::FirstFrame watch(start);
    app.installEventFilter(&watch);
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\nWindow { width: 390; height: 844; visible: true }");
    return app.exec();
}
