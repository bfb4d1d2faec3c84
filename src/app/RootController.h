#pragma once

#include "state/AppState.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace quillory {

// The root screen's one job: restoring the session once when it appears.
class RootController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quillory::AppState *appState READ appState WRITE setAppState NOTIFY appStateChanged)

public:
    using QObject::QObject;

    AppState *appState() const { return m_state; }
    void setAppState(AppState *state);

    // Runs the restore the first time it is called; later calls do nothing.
    Q_INVOKABLE void restoreSession();

signals:
    void appStateChanged();

private:
    QCoro::Task<> runRestore();

    QPointer<AppState> m_state;
    bool m_started = false;
};

} // namespace quillory
