import QtQuick
import QtQuick.Controls.Basic
import Quillory

// A stack of NavigationPages; pushed pages slide in from the trailing edge.
StackView {
    id: stack
    readonly property bool atRoot: depth <= 1

    pushEnter: Transition {
        XAnimator { from: stack.width; to: 0; duration: 250; easing.type: Easing.OutCubic }
    }
    pushExit: Transition {
        XAnimator { from: 0; to: -stack.width * 0.3; duration: 250; easing.type: Easing.OutCubic }
    }
    popEnter: Transition {
        XAnimator { from: -stack.width * 0.3; to: 0; duration: 250; easing.type: Easing.OutCubic }
    }
    popExit: Transition {
        XAnimator { from: 0; to: stack.width; duration: 250; easing.type: Easing.OutCubic }
    }
}
