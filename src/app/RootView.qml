import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import Quillory

// Chooses the screen: the restore indicator, then the sign-in screen or the
// tabs. The toast and the biometric confirmation sit above all of them.
// The sign-in screen and the tabs are named by file, not by type, so that
// neither is loaded (with everything it uses) before it is first shown: the
// first frame waits only for the restore indicator.
Item {
    id: root
    property real topSafeArea: 0
    readonly property int screen: AppState.isRestoringSession ? 0 : (AppState.isSignedIn ? 2 : 1)

    RootController {
        id: controller
        appState: AppState
    }
    Component.onCompleted: controller.restoreSession()

    Rectangle {
        anchors.fill: parent
        color: Theme.groupedBackground
    }

    Loader {
        id: content
        objectName: "rootContent"
        anchors.fill: parent
        source: root.screen === 1 ? "LoginView.qml" : root.screen === 2 ? "MainTabView.qml" : ""
    }

    Rectangle {
        objectName: "restoreIndicator"
        anchors.fill: parent
        visible: root.screen === 0
        color: Theme.groupedBackground
        Spinner {
            anchors.centerIn: parent
            width: 28
            height: 28
        }
    }

    BiometricConfirmSheet {}

    // In the overlay layer, so that sheets and dialogs stay below it too.
    ToastOverlay {
        objectName: "toastOverlay"
        parent: Overlay.overlay
        message: AppState.toastMessage
        topSafeArea: root.topSafeArea
    }
}
