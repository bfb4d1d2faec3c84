import QtQuick
import Quillory

// The platform's spinning progress indicator: eight fading spokes.
Item {
    id: spinner
    property color color: Theme.secondaryLabel
    property bool running: visible

    implicitWidth: 22
    implicitHeight: 22
    Accessible.role: Accessible.ProgressBar
    Accessible.name: "正在加载"

    Repeater {
        model: 8
        Rectangle {
            required property int index
            x: spinner.width / 2 - width / 2
            y: 0
            width: Math.max(2, spinner.width * 0.1)
            height: spinner.height * 0.28
            radius: width / 2
            color: spinner.color
            opacity: 0.25 + 0.75 * ((index + 8 - rotor.step) % 8) / 7
            transform: Rotation {
                origin.x: width / 2
                origin.y: spinner.height / 2
                angle: index * 45
            }
        }
    }
    QtObject {
        id: rotor
        property int step: 0
    }
    Timer {
        interval: 100
        repeat: true
        running: spinner.running
        onTriggered: rotor.step = (rotor.step + 1) % 8
    }
}
