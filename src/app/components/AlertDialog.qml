import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quillory

// A centred alert: title, optional message, optional text field and a row
// of buttons. Every button closes the alert.
Popup {
    id: alert
    property string title
    property string message
    property bool hasField: false
    property alias fieldText: field.text
    property alias placeholder: field.placeholderText
    property string confirmText: "好"
    property string cancelText: ""

    signal confirmed
    signal cancelled

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 270
    modal: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    onOpened: if (hasField) field.forceActiveFocus()

    Overlay.modal: Rectangle { color: Theme.dimming }
    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Theme.quick }
        NumberAnimation { property: "scale"; from: 1.1; to: 1; duration: Theme.quick }
    }
    exit: Transition { NumberAnimation { property: "opacity"; to: 0; duration: 150 } }

    background: Rectangle { radius: 14; color: Theme.dark ? "#2C2C2E" : "#F2F2F2" }

    contentItem: ColumnLayout {
        spacing: 0
        ColumnLayout {
            Layout.margins: 16
            Layout.topMargin: 19
            spacing: 4
            StyledText {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: alert.title
                textStyle: "headline"
                wrapMode: Text.Wrap
            }
            StyledText {
                visible: alert.message !== ""
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: alert.message
                textStyle: "footnote"
                wrapMode: Text.Wrap
            }
            Rectangle {
                visible: alert.hasField
                Layout.fillWidth: true
                Layout.topMargin: 12
                implicitHeight: 30
                radius: 6
                color: Theme.dark ? "#1C1C1E" : "white"
                border.color: Theme.separator
                border.width: 0.5
                AppTextField {
                    id: field
                    anchors { fill: parent; leftMargin: 6; rightMargin: 6 }
                    font.pixelSize: Theme.size("footnote")
                }
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 0.5; color: Theme.separator }
        RowLayout {
            spacing: 0
            Layout.fillWidth: true
            AppButton {
                visible: alert.cancelText !== ""
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                implicitHeight: 44
                kind: "borderless"
                textStyle: "body"
                text: alert.cancelText
                onClicked: { alert.close(); alert.cancelled() }
            }
            Rectangle { visible: alert.cancelText !== ""; implicitWidth: 0.5; Layout.fillHeight: true; color: Theme.separator }
            AppButton {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                implicitHeight: 44
                kind: "borderless"
                textStyle: "headline"
                text: alert.confirmText
                onClicked: { alert.close(); alert.confirmed() }
            }
        }
    }
}
