import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quillory

// A segmented picker over a list of titles; `currentIndex` is the choice.
Rectangle {
    id: picker
    property var options: []
    property int currentIndex: 0

    signal activated(int index)

    implicitHeight: 32
    radius: 9
    color: Theme.tertiaryFill

    Rectangle {
        visible: picker.options.length > 0
        width: (picker.width - 4) / Math.max(1, picker.options.length)
        height: picker.height - 4
        x: 2 + picker.currentIndex * width
        y: 2
        radius: 7
        color: Theme.dark ? "#636366" : "white"
        Behavior on x { NumberAnimation { duration: Theme.quick; easing.type: Easing.InOutQuad } }
    }
    RowLayout {
        anchors.fill: parent
        anchors.margins: 2
        spacing: 0
        Repeater {
            model: picker.options
            AbstractButton {
                required property string modelData
                required property int index
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                Accessible.name: modelData
                Accessible.role: Accessible.RadioButton
                checked: picker.currentIndex === index
                onClicked: { picker.currentIndex = index; picker.activated(index) }
                contentItem: StyledText {
                    text: parent.modelData
                    textStyle: "footnote"
                    weight: parent.checked ? Font.DemiBold : Font.Normal
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Item {}
            }
        }
    }
}
