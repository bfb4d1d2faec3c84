import QtQuick
import Quillory

// The toast: a capsule near the top, above everything else. It slides in
// from the top edge while fading in, and leaves the same way.
Item {
    id: overlay
    property string message
    property real topSafeArea: 0
    readonly property bool shown: message !== ""
    // The text stays while the capsule leaves.
    property string shownText
    // The text item is made with the first toast: an overlay that never
    // showed one draws no text (so the first frame needs no fonts).
    property bool hadText: false

    anchors.fill: parent
    z: 999
    onShownTextChanged: if (shownText !== "") hadText = true
    onMessageChanged: if (message !== "") shownText = message
    Component.onCompleted: shownText = message

    Rectangle {
        id: capsule
        objectName: "toast"
        anchors.horizontalCenter: parent.horizontalCenter
        y: overlay.shown ? overlay.topSafeArea + 12 : -height
        opacity: overlay.shown ? 1 : 0
        visible: opacity > 0
        width: Math.min(toastText.width + 32, overlay.width - 40)
        height: toastText.height + 20
        radius: height / 2
        color: Qt.rgba(0, 0, 0, 0.82)
        Accessible.role: Accessible.AlertMessage
        Accessible.name: overlay.shownText

        Behavior on y { NumberAnimation { duration: Theme.quick; easing.type: Easing.InOutQuad } }
        Behavior on opacity { NumberAnimation { duration: Theme.quick; easing.type: Easing.InOutQuad } }

        Loader {
            id: toastText
            anchors.centerIn: parent
            active: overlay.hadText
            sourceComponent: Component {
                StyledText {
                    width: Math.min(implicitWidth, overlay.width - 72)
                    text: overlay.shownText
                    textStyle: "subheadline"
                    weight: Font.Medium
                    color: "white"
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    elide: Text.ElideNone
                }
            }
        }
    }
}
