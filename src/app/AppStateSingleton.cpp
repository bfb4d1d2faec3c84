#include "AppStateSingleton.h"

#include <QJSEngine>

namespace quillory {

void AppStateSingleton::setInstance(AppState *state) {
    s_instance = state;
}

AppState *AppStateSingleton::create(QQmlEngine *, QJSEngine *engine) {
    Q_ASSERT_X(s_instance, "AppState", "the entry creates the state before loading QML");
    // The engine must never delete the entry's object.
    QJSEngine::setObjectOwnership(s_instance, QJSEngine::CppOwnership);
    Q_ASSERT(!engine || s_instance->thread() == engine->thread());
    return s_instance;
}

} // namespace quillory
