import QtQuick
import Quillory

// A page for a screen that is not built yet: its title and a quiet note.
NavigationPage {
    id: page
    property string symbol: "photo.on.rectangle.angled"
    property string note

    Column {
        anchors.centerIn: parent
        spacing: 12
        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: page.symbol
            size: 44
            color: Theme.tertiaryLabel
        }
        StyledText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: page.note
            textStyle: "subheadline"
            color: Theme.secondaryLabel
        }
    }
}
