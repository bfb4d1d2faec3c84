#pragma once

#include <QObject>

namespace quillory {

// A sheet's controller whose sheet has closed: deleted now when idle, else as
// soon as its busy flag falls, so a running save or upload still reloads and
// tells the member.
template <class Controller>
void releaseWhenIdle(Controller *controller, bool (Controller::*busy)() const,
                     void (Controller::*busyChanged)()) {
    if (!(controller->*busy)()) {
        controller->deleteLater();
        return;
    }
    QObject::connect(controller, busyChanged, controller, [controller, busy] {
        if (!(controller->*busy)())
            controller->deleteLater();
    });
}

} // namespace quillory
