import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quillory

// Stands in for the device's biometric check on a desktop (--simulate-biometrics):
// shows the reason and lets the member confirm or cancel.
Sheet {
    id: sheet
    objectName: "biometricPrompt"
    detent: "medium"
    height: 300
    Connections {
        target: BiometricPrompt
        function onPendingChanged() {
            if (BiometricPrompt.pending)
                sheet.open()
            else
                sheet.close()
        }
    }
    closePolicy: Popup.NoAutoClose
    onDismissed: if (BiometricPrompt.pending) BiometricPrompt.respond(false)

    // Made when the prompt first opens: most starts never show it, and its
    // icon and texts would otherwise hold up the app's first frame.
    property bool shownOnce: false
    onVisibleChanged: if (visible) shownOnce = true

    Loader {
        // The loader sizes what it makes to itself.
        anchors { fill: parent; margins: 20; topMargin: 16 }
        active: sheet.shownOnce
        sourceComponent: Component {
            ColumnLayout {
                spacing: 14
                Icon {
                    Layout.alignment: Qt.AlignHCenter
                    symbol: "faceid"
                    size: 48
                    color: Theme.brandAccent
                }
                StyledText {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: BiometricPrompt.reason
                    textStyle: "headline"
                }
                Item { Layout.fillHeight: true }
                AppButton {
                    objectName: "biometricConfirmButton"
                    Layout.fillWidth: true
                    text: "确认"
                    onClicked: BiometricPrompt.respond(true)
                }
                AppButton {
                    objectName: "biometricCancelButton"
                    Layout.fillWidth: true
                    kind: "bordered"
                    text: "取消"
                    onClicked: BiometricPrompt.respond(false)
                }
            }
        }
    }
}
