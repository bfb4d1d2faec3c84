// App start to first frame, paired with a bare Qt Quick window (one empty
// Window on the same Qt: bench_bare_window, linked to Qt Quick alone). Each
// run is a new process, the app's start-up (QuilloryApp, run by this
// program with the app's libraries) and the bare window in turn; the figure
// of a pair is their ratio, so a change in the machine's speed between pairs
// cancels out. A run's time is from just before the process is started to
// the first frame its window shows. The app is pointed at an address nothing
// answers: its first frame is the one a member sees while the session is
// restored.
//
// Run: bench_first_frame [pairs]
// The children inherit QT_QPA_PLATFORM; QT_QUICK_BACKEND is "software" unless set.
#include "FirstFrame.h"
#include "QuilloryApp.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

int appChild(qint64 startNs) {
    char name[] = "quillory";
    char option[] = "--base-url";
    char url[] = "http://127.0.0.1:9";
    char *args[] = {name, option, url, nullptr};
    int count = 3;
    quillory::QuilloryApp quillory(count, args);
    bench::FirstFrame watch(startNs);
    qApp->installEventFilter(&watch);
    return quillory.run();
}

double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 3 && qstrcmp(argv[1], "--child") == 0)
        return appChild(QByteArray(argv[2]).toLongLong());

    QCoreApplication parent(argc, argv);
    const int pairs = argc > 1 ? std::max(1, atoi(argv[1])) : 11;
    QTemporaryDir home; // the app's settings and caches stay out of the member's
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(u"QT_QUICK_BACKEND"_s))
        env.insert(u"QT_QUICK_BACKEND"_s, u"software"_s);
    env.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
    env.insert(u"XDG_CACHE_HOME"_s, home.filePath(u"cache"_s));
    env.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));

    auto run = [&](const char *what) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const bool app = qstrcmp(what, "app") == 0;
        const QString program =
            app ? QCoreApplication::applicationFilePath()
                : QCoreApplication::applicationDirPath() + u"/bench_bare_window"_s;
        const qint64 start = bench::monotonicNs();
        process.start(program, app ? QStringList{u"--child"_s, QString::number(start)}
                                   : QStringList{QString::number(start)});
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
        }
        bool ok = false;
        const double ms = process.readAllStandardOutput().trimmed().toDouble(&ok);
        if (!ok)
            qWarning("a %s run showed no frame", what);
        return ok ? ms : -1.0;
    };

    run("bare"); // warm-up: the libraries into the page cache
    run("app");
    QList<double> apps;
    QList<double> bares;
    QList<double> ratios;
    for (int i = 0; i < pairs; ++i) {
        const double app = run("app");
        const double bare = run("bare");
        if (app <= 0 || bare <= 0)
            continue;
        apps.append(app);
        bares.append(bare);
        ratios.append(app / bare);
    }
    if (ratios.isEmpty()) {
        std::printf("start to first frame: no run showed a frame\n");
        return 0;
    }
    std::printf("start to first frame, app:              median %7.1f ms (min %.1f, max %.1f, "
                "%lld runs)\n",
                median(apps), *std::min_element(apps.begin(), apps.end()),
                *std::max_element(apps.begin(), apps.end()), qlonglong(apps.size()));
    std::printf("start to first frame, bare Qt Quick window: median %7.1f ms (min %.1f, max "
                "%.1f, %lld runs)\n",
                median(bares), *std::min_element(bares.begin(), bares.end()),
                *std::max_element(bares.begin(), bares.end()), qlonglong(bares.size()));
    std::printf("start to first frame, app / bare window: median of paired ratios %.2f (min "
                "%.2f, max %.2f, %lld pairs)\n",
                median(ratios), *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()), qlonglong(ratios.size()));
    return 0;
}
