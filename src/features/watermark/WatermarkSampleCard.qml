import QtQuick
import QtQuick.Controls.Basic
import Quillory
import Quillory.Watermark

// The live sample of the watermark settings screen: the tiled overlay on the
// dark preview canvas or on the secondary background, with the "浅底"/"深底"
// switch in its top-right corner.
Item {
    id: card
    property string title
    property string subtitle
    property var settings
    property bool darkBackground: true
    // What lies around the card; the rounded corners are cut out in it.
    property color surroundColor: Theme.groupedBackground
    readonly property real radius: 14

    signal backgroundChosen(bool dark)

    implicitHeight: 126

    Rectangle {
        objectName: "sampleBackground"
        anchors.fill: parent
        radius: card.radius
        color: card.darkBackground ? Theme.darkPreviewCanvas : (Theme.dark ? "#1C1C1E" : "#F2F2F7")
    }

    Item {
        anchors.fill: parent
        clip: true
        WatermarkOverlay {
            objectName: "sampleOverlay"
            anchors.fill: parent
            title: card.title
            subtitle: card.subtitle
            settings: card.settings
        }
    }

    // The software renderer clips to rectangles only: the four corners
    // outside the rounded shape are painted over in the surrounding colour.
    Canvas {
        id: corners
        anchors.fill: parent
        onPaint: {
            const ctx = getContext("2d")
            const w = width, h = height, r = card.radius
            ctx.reset()
            ctx.fillStyle = card.surroundColor
            ctx.beginPath()
            ctx.rect(0, 0, w, h)
            ctx.moveTo(r, 0)
            ctx.arcTo(0, 0, 0, r, r)
            ctx.lineTo(0, h - r)
            ctx.arcTo(0, h, r, h, r)
            ctx.lineTo(w - r, h)
            ctx.arcTo(w, h, w, h - r, r)
            ctx.lineTo(w, r)
            ctx.arcTo(w, 0, w - r, 0, r)
            ctx.closePath()
            ctx.fillRule = Qt.OddEvenFill
            ctx.fill()
        }
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        Connections {
            target: card
            function onSurroundColorChanged() { corners.requestPaint() }
        }
    }

    // The two-segment background switch.
    Rectangle {
        id: capsule
        anchors { top: parent.top; right: parent.right; margins: 10 }
        width: segments.implicitWidth + 4
        height: segments.implicitHeight + 4
        radius: height / 2
        color: Qt.rgba(0, 0, 0, 0.35)

        Row {
            id: segments
            x: 2
            y: 2
            Repeater {
                model: [
                    { label: "浅底", dark: false },
                    { label: "深底", dark: true }
                ]
                AbstractButton {
                    id: segment
                    required property var modelData
                    readonly property bool selected: card.darkBackground === modelData.dark
                    objectName: modelData.dark ? "darkBackgroundButton" : "lightBackgroundButton"
                    leftPadding: 10
                    rightPadding: 10
                    topPadding: 4
                    bottomPadding: 4
                    checked: selected
                    Accessible.name: modelData.label
                    Accessible.role: Accessible.RadioButton
                    onClicked: card.backgroundChosen(modelData.dark)
                    contentItem: StyledText {
                        text: segment.modelData.label
                        textStyle: "caption2"
                        weight: segment.selected ? Font.DemiBold : Font.Medium
                        color: segment.selected ? "black"
                             : segment.modelData.dark ? Qt.rgba(Theme.label.r, Theme.label.g, Theme.label.b, 0.7)
                                                      : Qt.rgba(1, 1, 1, 0.75)
                    }
                    background: Rectangle {
                        radius: height / 2
                        color: segment.selected ? "white" : "transparent"
                    }
                }
            }
        }
    }
}
