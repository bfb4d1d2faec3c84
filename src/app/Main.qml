import QtQuick
import Quillory

// The one window: phone-sized on a desktop, resizable. Its first frame shows
// only what the shell shows while the session is restored (the background and
// a spinner); the shell, and the controls library that its screens need, load
// once that frame is on screen, and only then does the restore start.
Window {
    id: window
    width: 390
    height: 844
    minimumWidth: 320
    minimumHeight: 568
    visible: true
    title: "青檀集"
    color: Theme.groupedBackground
    palette.highlight: Theme.brandAccent
    palette.button: Theme.brandAccent
    palette.buttonText: "white"
    palette.window: Theme.groupedBackground
    palette.windowText: Theme.label
    palette.base: Theme.secondaryGroupedBackground
    palette.text: Theme.label
    palette.placeholderText: Theme.tertiaryLabel

    FirstFrame {
        id: firstFrame
        window: window
    }

    Spinner {
        anchors.centerIn: parent
        width: 28
        height: 28
        visible: shell.status !== Loader.Ready
    }

    Loader {
        id: shell
        objectName: "shell"
        anchors.fill: parent
        focus: true
        active: firstFrame.shown
        source: "RootView.qml"
    }
}
