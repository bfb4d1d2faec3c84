import QtQuick
import QtQuick.Controls.Basic
import Quillory

// The three button looks: "prominent" (filled with the tint), "bordered"
// (tinted text on a pale tint) and "borderless" (text only). Disabled
// buttons fade; a running action shows a spinner in place of the label.
Button {
    id: control
    property string kind: "prominent"
    property color tint: Theme.brandAccent
    property bool destructive: false
    property string textStyle: kind === "borderless" ? "body" : "headline"
    property int textWeight: Theme.weight(textStyle)
    property bool busy: false
    property string symbol
    property real cornerRadius: 12

    readonly property color foreground: destructive ? Theme.red
        : kind === "prominent" ? "white" : tint

    implicitHeight: kind === "borderless" ? Math.max(32, implicitContentHeight) : 50
    padding: kind === "borderless" ? 0 : 12
    font.family: Theme.fontFamily
    font.pixelSize: Theme.size(textStyle)
    font.weight: textWeight
    Accessible.name: text
    Accessible.role: Accessible.Button

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        opacity: control.enabled ? 1 : (control.kind === "prominent" ? 1 : 0.35)
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 6
            visible: !control.busy
            Icon {
                visible: control.symbol !== ""
                symbol: control.symbol
                size: control.font.pixelSize
                color: labelText.color
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                id: labelText
                text: control.text
                font: control.font
                color: control.kind === "prominent" && !control.enabled
                       ? Theme.tertiaryLabel : control.foreground
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        Spinner {
            anchors.centerIn: parent
            visible: control.busy
            color: control.kind === "prominent" ? "white" : control.tint
        }
    }

    background: Rectangle {
        visible: control.kind !== "borderless"
        radius: control.cornerRadius
        color: control.kind === "prominent"
               ? (control.enabled ? control.tint : Theme.tertiaryFill)
               : Qt.rgba(control.tint.r, control.tint.g, control.tint.b, Theme.dark ? 0.22 : 0.14)
        opacity: control.down ? 0.75 : 1
    }
}
