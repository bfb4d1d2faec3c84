import QtQuick
import QtQuick.Controls.Basic
import Quillory

// A small capsule button: tinted text on a pale fill.
AbstractButton {
    id: chip
    property color textColor: Theme.brandAccent
    property color fill: Theme.brandSoft
    property string textStyle: "caption"
    property int textWeight: Font.DemiBold
    property real capsuleHPadding: 10
    property real capsuleVPadding: 4

    leftPadding: capsuleHPadding
    rightPadding: capsuleHPadding
    topPadding: capsuleVPadding
    bottomPadding: capsuleVPadding
    Accessible.name: text
    Accessible.role: Accessible.Button

    contentItem: StyledText {
        text: chip.text
        textStyle: chip.textStyle
        weight: chip.textWeight
        color: chip.textColor
        horizontalAlignment: Text.AlignHCenter
    }
    background: Rectangle {
        radius: height / 2
        color: chip.fill
        opacity: chip.down ? 0.7 : 1
    }
}
