import QtQuick
import QtQuick.Controls.Basic
import Quillory

// A rounded switch that turns the tint colour when on.
Switch {
    id: control
    padding: 0
    spacing: 0
    implicitWidth: 51
    implicitHeight: 31
    Accessible.name: text
    text: ""

    indicator: Rectangle {
        implicitWidth: 51
        implicitHeight: 31
        x: control.leftPadding
        anchors.verticalCenter: parent.verticalCenter
        radius: height / 2
        color: control.checked ? Theme.brandAccent
                               : (Theme.dark ? "#39393D" : "#E9E9EA")
        Behavior on color { ColorAnimation { duration: Theme.quick } }

        Rectangle {
            x: control.checked ? parent.width - width - 2 : 2
            anchors.verticalCenter: parent.verticalCenter
            width: 27
            height: 27
            radius: 13.5
            color: "white"
            border.color: Qt.rgba(0, 0, 0, 0.04)
            Behavior on x { NumberAnimation { duration: Theme.quick; easing.type: Easing.InOutQuad } }
        }
    }
    contentItem: Item {}
}
