import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quillory

// An action sheet at the bottom: a title and message above the actions, and
// a separate cancel button. `actions` is a list of {text, destructive}; a
// chosen action closes the sheet and emits `triggered(index)`.
Popup {
    id: dialog
    property string title
    property string message
    property var actions: []
    property string cancelText: "取消"

    signal triggered(int index)
    signal cancelled

    parent: Overlay.overlay
    modal: true
    width: parent ? parent.width - 16 : 374
    x: 8
    y: parent ? parent.height - height - 8 : 0
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    Overlay.modal: Rectangle { color: Theme.dimming }
    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Theme.quick } }
    exit: Transition { NumberAnimation { property: "opacity"; to: 0; duration: Theme.quick } }
    background: Item {}

    contentItem: ColumnLayout {
        spacing: 8
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: group.implicitHeight
            radius: 14
            color: Theme.dark ? "#2C2C2E" : "#F2F2F2"
            ColumnLayout {
                id: group
                width: parent.width
                spacing: 0
                ColumnLayout {
                    visible: dialog.title !== "" || dialog.message !== ""
                    Layout.margins: 14
                    spacing: 4
                    StyledText {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: dialog.title
                        textStyle: "footnote"
                        weight: Font.DemiBold
                        color: Theme.secondaryLabel
                        visible: text !== ""
                    }
                    StyledText {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: dialog.message
                        textStyle: "footnote"
                        color: Theme.secondaryLabel
                        visible: text !== ""
                    }
                }
                Repeater {
                    model: dialog.actions
                    ColumnLayout {
                        required property var modelData
                        required property int index
                        spacing: 0
                        Layout.fillWidth: true
                        Rectangle { Layout.fillWidth: true; implicitHeight: 0.5; color: Theme.separator }
                        AppButton {
                            Layout.fillWidth: true
                            implicitHeight: 57
                            kind: "borderless"
                            textStyle: "body"
                            font.pixelSize: 20
                            destructive: modelData.destructive === true
                            text: modelData.text
                            onClicked: { dialog.close(); dialog.triggered(index) }
                        }
                    }
                }
            }
        }
        AppButton {
            Layout.fillWidth: true
            implicitHeight: 57
            kind: "borderless"
            textStyle: "headline"
            font.pixelSize: 20
            text: dialog.cancelText
            background: Rectangle { radius: 14; color: Theme.dark ? "#2C2C2E" : "white" }
            onClicked: { dialog.close(); dialog.cancelled() }
        }
    }
}
