import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quillory

// A row of a grouped list. Its content goes in a row layout with 16 points of
// inner padding; `clickable` rows highlight when pressed. `swipeActions`
// (a component with buttons) is revealed by swiping left; `contextMenu` opens
// on a long press or a right click. The separator is indented to `separatorInset`.
SwipeDelegate {
    id: row
    default property alias content: layout.data
    property bool clickable: false
    property bool separatorVisible: true
    property real separatorInset: 16
    property real rowPadding: 11
    property real minimumHeight: 44
    property alias rowSpacing: layout.spacing
    property Component swipeActions: null
    property Menu contextMenu: null

    width: parent ? parent.width : 0
    implicitHeight: Math.max(minimumHeight, layout.implicitHeight + 2 * rowPadding)
    padding: 0
    hoverEnabled: false
    swipe.right: swipeActions
    onPressAndHold: if (contextMenu) contextMenu.popup()

    contentItem: Item {
        RowLayout {
            id: layout
            anchors { fill: parent; leftMargin: 16; rightMargin: 16 }
            spacing: 12
        }
    }

    background: Rectangle {
        // The section card draws the fill and the rounded corners.
        color: row.clickable && row.down ? Theme.tertiaryFill : "transparent"
        Rectangle {
            visible: row.separatorVisible
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; leftMargin: row.separatorInset }
            height: 0.5
            color: Theme.separator
        }
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        enabled: row.contextMenu !== null
        onTapped: row.contextMenu.popup()
    }
}
