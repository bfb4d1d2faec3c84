import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quillory

// A titled slider with its value shown at the trailing end.
ColumnLayout {
    id: row
    property string title
    property alias from: slider.from
    property alias to: slider.to
    property alias stepSize: slider.stepSize
    property alias value: slider.value
    property string valueText: Math.round(slider.value)

    signal moved

    spacing: 6
    RowLayout {
        Layout.fillWidth: true
        StyledText { text: row.title; textStyle: "subheadline" }
        Item { Layout.fillWidth: true }
        StyledText { text: row.valueText; textStyle: "subheadline"; color: Theme.secondaryLabel }
    }
    Slider {
        id: slider
        Layout.fillWidth: true
        snapMode: Slider.SnapAlways
        Accessible.name: row.title
        onMoved: row.moved()
        background: Rectangle {
            x: slider.leftPadding
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            width: slider.availableWidth
            height: 4
            radius: 2
            color: Theme.tertiaryFill
            Rectangle {
                width: slider.visualPosition * parent.width
                height: parent.height
                radius: 2
                color: Theme.brandAccent
            }
        }
        handle: Rectangle {
            x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            width: 28
            height: 28
            radius: 14
            color: "white"
            border.color: Qt.rgba(0, 0, 0, 0.08)
        }
    }
}
