import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import Quillory

// A sheet rising from the bottom: "medium" (about half the window) or
// "large" height, a drag indicator, an optional bar (see SheetBar) and
// swipe-down-to-close. Closing by any means emits `dismissed`.
Popup {
    id: sheet
    property string detent: "large"
    property alias bar: barHolder.data
    default property alias content: body.data
    property color backgroundColor: Theme.groupedBackground

    signal dismissed

    parent: Overlay.overlay
    modal: true
    dim: true
    // Takes the keyboard while open, so that Escape reaches it.
    focus: true
    width: parent ? parent.width : 390
    height: parent ? (detent === "medium" ? Math.round(parent.height * 0.52) : parent.height - 54) : 400
    x: 0
    // The position stays a binding for the sheet's whole life: the
    // transitions and the finger move two offsets, never `y` itself. (An
    // animation that wrote `y` would cut the binding, and the next opening
    // would slide from below the window to below the window.)
    y: (parent ? parent.height - height : 0) + dragOffset + slideOffset
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onAboutToShow: dragOffset = 0
    onClosed: { dragOffset = 0; dismissed() }

    // How far the finger has pulled the sheet down.
    property real dragOffset: 0
    // How far below its resting place the sheet is while it slides in or out.
    property real slideOffset: 0
    // Opened and no longer moving: where a test or a screenshot expects it.
    readonly property bool atRest: opened && slideOffset === 0 && dragOffset === 0

    Overlay.modal: Rectangle { color: Theme.dimming }

    enter: Transition {
        NumberAnimation { property: "slideOffset"; from: sheet.height; to: 0; duration: 300; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "slideOffset"; to: sheet.height; duration: 250; easing.type: Easing.InCubic }
    }

    background: Rectangle {
        color: sheet.backgroundColor
        radius: 12
        // Square off the bottom corners.
        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: 12
            color: parent.color
        }
    }

    contentItem: Item {
        Rectangle {
            id: grabber
            anchors.horizontalCenter: parent.horizontalCenter
            y: 5
            width: 36
            height: 5
            radius: 2.5
            color: Theme.tertiaryLabel
            Accessible.name: "拖动以关闭"
        }
        Item {
            id: barHolder
            anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 12 }
            height: childrenRect.height
        }
        Item {
            id: body
            anchors { left: parent.left; right: parent.right; top: barHolder.bottom; bottom: parent.bottom }
            clip: true
        }
        // Dragging the top strip down follows the finger; far enough closes.
        DragHandler {
            id: drag
            target: null
            yAxis.enabled: true
            xAxis.enabled: false
            property real startY: 0
            onActiveChanged: {
                if (!active) {
                    if (sheet.dragOffset > sheet.height * 0.25 || sheet.dragOffset > 120)
                        sheet.close()
                    else
                        sheet.dragOffset = 0
                }
            }
            onTranslationChanged: sheet.dragOffset = Math.max(0, translation.y)
        }
    }
}
