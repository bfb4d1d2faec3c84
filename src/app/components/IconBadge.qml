import QtQuick
import Quillory

// A white symbol on a small coloured rounded square, at the start of a row.
Rectangle {
    property string symbol
    property color fill: Theme.brandAccent

    implicitWidth: 28
    implicitHeight: 28
    radius: 7
    color: fill

    Icon {
        anchors.centerIn: parent
        symbol: parent.symbol
        size: 14
        color: "white"
    }
}
