/*
 * Sets shown once: on the watched window's first frameSwapped or after kUndrawnWaitMs, whichever
 * comes first. After that its window connections are dropped and shown stays true.
 */
#include "FirstFrame.h"

#include <QTimer>

namespace quillory {

void FirstFrame::setWindow(QQuickWindow *window) {
    if (m_window == window)
        return;
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    m_window = window;
    emit windowChanged();
    if (!window || m_shown)
        return;
    // frameSwapped may come from the render thread: hop to ours.
    connect(window, &QQuickWindow::frameSwapped, this, &FirstFrame::markShown,
            Qt::QueuedConnection);
    // The timer has this object as context, so it does nothing if this object is deleted first.
    QTimer::singleShot(kUndrawnWaitMs, this, &FirstFrame::markShown);
}

void FirstFrame::markShown() {
    if (m_shown)
        return;
    m_shown = true;
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    emit shownChanged();
}

} // namespace quillory
