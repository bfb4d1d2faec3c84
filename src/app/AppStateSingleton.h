#pragma once

#include "state/AppState.h"

#include <QtQml/qqml.h>

class QQmlEngine;
class QJSEngine;

namespace quillory {

// Hands the one AppState, created and owned by the entry (or a test), to QML
// as the singleton "AppState".
struct AppStateSingleton {
    Q_GADGET
    QML_FOREIGN(quillory::AppState)
    QML_NAMED_ELEMENT(AppState)
    QML_SINGLETON

public:
    // Must be set before the first QML file that reads AppState is loaded.
    static void setInstance(AppState *state);
    static AppState *create(QQmlEngine *, QJSEngine *engine);

private:
    static inline AppState *s_instance = nullptr;
};

} // namespace quillory
