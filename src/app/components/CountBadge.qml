import QtQuick
import Quillory

// A count in white on a red circle that widens for long numbers.
Rectangle {
    property int count: 0
    property real minimumSize: 20

    visible: count >= 1
    implicitHeight: minimumSize
    implicitWidth: Math.max(minimumSize, countText.implicitWidth + 10)
    radius: height / 2
    color: Theme.red
    Accessible.name: count + " 条待处理"

    StyledText {
        id: countText
        anchors.centerIn: parent
        text: parent.count
        textStyle: "caption2"
        weight: Font.Bold
        color: "white"
    }
}
