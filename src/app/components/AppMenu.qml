import QtQuick
import QtQuick.Controls.Basic
import Quillory

// A context or pull-down menu in the platform's look; add MenuItems (or
// Actions) as children. Destructive items set `destructive: true` on an
// AppMenuItem-like MenuItem by using the red text colour.
Menu {
    id: menu
    padding: 0
    topPadding: 6
    bottomPadding: 6
    width: 250
    font.family: Theme.fontFamily
    font.pixelSize: Theme.size("body")

    delegate: MenuItem {
        id: item
        implicitHeight: 44
        leftPadding: 16
        rightPadding: 16
        Accessible.name: text
        contentItem: StyledText {
            text: item.text
            color: item.enabled ? Theme.label : Theme.tertiaryLabel
        }
        background: Rectangle {
            color: item.highlighted ? Theme.tertiaryFill : "transparent"
        }
    }
    background: Rectangle {
        implicitWidth: 250
        radius: 13
        color: Theme.elevatedBackground
        border.color: Theme.separator
        border.width: 0.5
    }
}
