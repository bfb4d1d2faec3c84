import QtQuick
import Quillory

// One section of a grouped list: an optional header above a rounded card of
// rows, with separators between the rows.
Column {
    id: section
    property string header
    property string footer
    default property alias rows: card.data

    width: parent ? parent.width : 0
    spacing: 6
    // Rows added while the section was hidden count as hidden until it shows.
    onVisibleChanged: markSeparators()

    StyledText {
        visible: section.header !== ""
        x: 36
        width: section.width - 72
        text: section.header
        textStyle: "footnote"
        color: Theme.secondaryLabel
    }

    Rectangle {
        x: 16
        width: section.width - 32
        height: card.implicitHeight
        radius: 10
        color: Theme.secondaryGroupedBackground
        clip: true

        Column {
            id: card
            width: parent.width
            onChildrenChanged: section.markSeparators()
            Component.onCompleted: section.markSeparators()
        }
    }

    StyledText {
        visible: section.footer !== ""
        x: 36
        width: section.width - 72
        wrapMode: Text.Wrap
        text: section.footer
        textStyle: "footnote"
        color: Theme.secondaryLabel
    }

    function markSeparators() {
        const visibleRows = []
        for (let i = 0; i < card.children.length; ++i) {
            const child = card.children[i]
            if (child.visible && child.separatorVisible !== undefined)
                visibleRows.push(child)
        }
        for (let j = 0; j < visibleRows.length; ++j)
            visibleRows[j].separatorVisible = j < visibleRows.length - 1
    }
}
