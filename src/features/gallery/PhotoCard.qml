import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Shapes
import Quillory

// One photo in the gallery grid: the thumbnail (loaded at display size, no
// token), the name and the subtitle line; in manage mode a check mark,
// otherwise the "…" menu. A long press opens the context menu.
Item {
    id: card
    property string photoId
    property string title
    property string subtitle
    property url imageUrl
    property bool selected: false
    property bool manageMode: false

    signal tapped
    // `withPreview`: the long-press menu also offers the preview.
    signal menuRequested(Item anchor, bool withPreview)

    implicitHeight: column.implicitHeight
    Accessible.name: title
    Accessible.role: Accessible.Button

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 6

        Item {
            id: frame
            Layout.fillWidth: true
            implicitHeight: 168

            Rectangle {
                anchors.fill: parent
                radius: 12
                color: Theme.dark ? "#1C1C1E" : "#F2F2F7"
                visible: thumb.status !== Image.Ready
            }
            Image {
                id: thumb
                objectName: "thumbnail"
                anchors.fill: parent
                source: card.imageUrl
                asynchronous: true
                cache: false
                fillMode: Image.PreserveAspectCrop
                sourceSize: Qt.size(Math.ceil(width), 168)
                smooth: true
            }
            // Rounds the thumbnail's corners by covering them in the page colour
            // (no shader effects under the software renderer).
            Shape {
                anchors.fill: parent
                visible: thumb.status === Image.Ready
                ShapePath {
                    fillColor: Theme.systemBackground
                    strokeColor: "transparent"
                    fillRule: ShapePath.OddEvenFill
                    startX: 0; startY: 0
                    PathLine { x: frame.width; y: 0 }
                    PathLine { x: frame.width; y: frame.height }
                    PathLine { x: 0; y: frame.height }
                    PathLine { x: 0; y: 0 }
                    PathMove { x: 12; y: 0 }
                    PathLine { x: frame.width - 12; y: 0 }
                    PathArc { x: frame.width; y: 12; radiusX: 12; radiusY: 12 }
                    PathLine { x: frame.width; y: frame.height - 12 }
                    PathArc { x: frame.width - 12; y: frame.height; radiusX: 12; radiusY: 12 }
                    PathLine { x: 12; y: frame.height }
                    PathArc { x: 0; y: frame.height - 12; radiusX: 12; radiusY: 12 }
                    PathLine { x: 0; y: 12 }
                    PathArc { x: 12; y: 0; radiusX: 12; radiusY: 12 }
                }
            }
            Spinner {
                anchors.centerIn: parent
                visible: thumb.status === Image.Loading
            }
            Icon {
                objectName: "failedIcon"
                anchors.centerIn: parent
                visible: thumb.status === Image.Error || thumb.status === Image.Null
                symbol: "photo"
                size: 28
                color: Theme.secondaryLabel
            }
            Rectangle {
                objectName: "selectionBorder"
                anchors.fill: parent
                radius: 12
                color: "transparent"
                border.width: 2.5
                border.color: Theme.brandAccent
                visible: card.selected
            }

            TapHandler {
                onTapped: card.tapped()
                onLongPressed: card.menuRequested(frame, true)
            }
            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: card.menuRequested(frame, true)
            }

            Item {
                anchors { top: parent.top; right: parent.right }
                width: 20 + 22
                height: 20 + 22
                opacity: card.manageMode ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
                // A soft black shadow (35 %, about 2 points) keeps the mark
                // visible on light pictures.
                Repeater {
                    model: [[-1, 0], [1, 0], [0, -1], [0, 1], [0, 1.5]]
                    Icon {
                        required property var modelData
                        anchors.centerIn: parent
                        anchors.horizontalCenterOffset: modelData[0]
                        anchors.verticalCenterOffset: modelData[1]
                        symbol: card.selected ? "checkmark.circle.fill" : "circle"
                        size: 22
                        color: "black"
                        opacity: 0.35 / 2.5
                    }
                }
                Icon {
                    objectName: "checkIcon"
                    anchors.centerIn: parent
                    symbol: card.selected ? "checkmark.circle.fill" : "circle"
                    size: 22
                    color: card.selected ? Theme.brandAccent : "white"
                }
            }

            AbstractButton {
                objectName: "ellipsisButton"
                anchors { top: parent.top; right: parent.right; margins: 8 }
                visible: !card.manageMode
                width: 26
                height: 26
                Accessible.name: "更多"
                onClicked: card.menuRequested(this, false)
                background: Rectangle { radius: 13; color: Qt.rgba(0, 0, 0, 0.42) }
                contentItem: Icon { symbol: "ellipsis"; size: 14; color: "white" }
            }
        }

        StyledText {
            objectName: "cardTitle"
            Layout.fillWidth: true
            text: card.title
            textStyle: "subheadline"
            weight: Font.DemiBold
            maximumLineCount: 1
        }
        StyledText {
            objectName: "cardSubtitle"
            Layout.fillWidth: true
            text: card.subtitle
            textStyle: "caption"
            color: Theme.secondaryLabel
            maximumLineCount: 1
        }
    }
}
