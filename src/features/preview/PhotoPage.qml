import QtQuick
import Quillory
import Quillory.Watermark

// One page of the preview: the photo filled and cropped into the page area,
// inset 16/10 and rounded at 16, with the live watermark over it. The photo
// is decoded at the size it is shown.
Item {
    id: page
    property url source
    property string watermarkTitle
    property string watermarkSubtitle
    property var watermarkSettings
    property color canvasColor: Theme.dark ? "#1C1C1E" : "#F2F2F7"
    property color backgroundColor: Theme.systemBackground
    readonly property int status: photo.status

    Item {
        id: area
        objectName: "pageArea"
        anchors { fill: parent; leftMargin: 16; rightMargin: 16; topMargin: 10; bottomMargin: 10 }
        clip: true

        Rectangle { anchors.fill: parent; color: page.canvasColor }

        Image {
            id: photo
            objectName: "pagePhoto"
            anchors.fill: parent
            source: page.source
            asynchronous: true
            cache: false
            fillMode: Image.PreserveAspectCrop
            sourceSize.width: Math.ceil(area.width * Screen.devicePixelRatio)
            sourceSize.height: Math.ceil(area.height * Screen.devicePixelRatio)
        }

        Spinner {
            objectName: "pageSpinner"
            anchors.centerIn: parent
            visible: photo.status === Image.Loading
        }
        Icon {
            objectName: "pageFailed"
            anchors.centerIn: parent
            visible: photo.status === Image.Error
            symbol: "photo"
            size: Theme.size("largeTitle")
            color: Theme.secondaryLabel
        }

        WatermarkOverlay {
            objectName: "pageOverlay"
            anchors.fill: parent
            title: page.watermarkTitle
            subtitle: page.watermarkSubtitle
            settings: page.watermarkSettings
        }

        // Rounds the corners: a frame in the page colour whose inner edge has
        // the corner radius (rounded clipping that every renderer can draw).
        Rectangle {
            anchors { fill: parent; margins: -24 }
            radius: 16 + 24
            color: "transparent"
            border.width: 24
            border.color: page.backgroundColor
        }
    }
}
