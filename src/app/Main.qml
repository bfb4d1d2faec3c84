import QtQuick
import QtQuick.Controls.Basic
import Quillory

// The one window: phone-sized on a desktop, resizable.
ApplicationWindow {
    id: window
    width: 390
    height: 844
    minimumWidth: 320
    minimumHeight: 568
    visible: true
    title: "青檀集"
    color: Theme.groupedBackground
    font.family: Theme.fontFamily
    font.pixelSize: Theme.size("body")
    palette.highlight: Theme.brandAccent
    palette.button: Theme.brandAccent
    palette.buttonText: "white"
    palette.window: Theme.groupedBackground
    palette.windowText: Theme.label
    palette.base: Theme.secondaryGroupedBackground
    palette.text: Theme.label
    palette.placeholderText: Theme.tertiaryLabel

    RootView {
        anchors.fill: parent
    }
}
