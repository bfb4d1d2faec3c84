#pragma once
// What both start-to-first-frame children share: the clock, and a watch that
// prints the time since the parent started the process at the first frame of
// the process's first Qt Quick window, then ends the process at once.
#include <QEvent>
#include <QObject>
#include <QQuickWindow>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace bench {

inline qint64 monotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Waits for the first window of the process and, at its first frame, prints
// the time since `startNs` and ends the process at once.
class FirstFrame final : public QObject {
public:
    explicit FirstFrame(qint64 startNs)
        : m_startNs(startNs) {}

protected:
    bool eventFilter(QObject *object, QEvent *event) override {
        if (!m_hooked) {
            if (auto *window = qobject_cast<QQuickWindow *>(object)) {
                m_hooked = true;
                const qint64 start = m_startNs;
                // The frame may be drawn on the render thread: report from there.
                QObject::connect(
                    window, &QQuickWindow::frameSwapped, window,
                    [start] {
                        std::printf("%.3f\n", (monotonicNs() - start) / 1e6);
                        std::fflush(stdout);
                        _exit(0);
                    },
                    Qt::DirectConnection);
            }
        }
        return QObject::eventFilter(object, event);
    }

private:
    qint64 m_startNs;
    bool m_hooked = false;
};

} // namespace bench
