#pragma once

namespace quillory {

// Registers the Quillory QML module (screens, components, controllers). The
// module lives in a static library, so its registration has to be referenced
// to be linked in; call this once before loading qrc:/Quillory/Main.qml.
void registerQuilloryQmlModule();

} // namespace quillory
