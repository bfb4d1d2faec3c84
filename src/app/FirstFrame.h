#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

namespace quillory {

// Tells when a window's first frame is on screen, so that what that frame
// does not show can wait for it instead of delaying it. A window that is never
// drawn (hidden, or on a platform that shows nothing) counts as shown after a
// short wait, so nothing that waits here is held back for good.
class FirstFrame : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)

public:
    using QObject::QObject;

    // How long a window that draws nothing is waited for.
    static constexpr int kUndrawnWaitMs = 1000;

    QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);
    bool shown() const { return m_shown; }

signals:
    void windowChanged();
    void shownChanged();

private:
    void markShown();

    QPointer<QQuickWindow> m_window;
    bool m_shown = false;
};

} // namespace quillory
