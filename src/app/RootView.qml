import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import Quillory

// Chooses the screen: the restore indicator, then the sign-in screen or the
// tabs. The toast and the biometric confirmation sit above all of them.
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
        sourceComponent: root.screen === 0 ? restoring : root.screen === 1 ? login : tabs
    }

    Component {
        id: restoring
        Rectangle {
            objectName: "restoreIndicator"
            color: Theme.groupedBackground
            Spinner {
                anchors.centerIn: parent
                width: 28
                height: 28
            }
        }
    }
    Component {
        id: login
        LoginView {}
    }
    Component {
        id: tabs
        MainTabView {}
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
