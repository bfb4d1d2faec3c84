import QtQuick
import QtQuick.Controls.Basic
import Quillory

// A grouped, inset list: ListSections stacked with 35 points between them on
// the grouped background. Pulling down past the threshold emits
// refreshRequested; the spinner shows while `refreshing` is true.
Flickable {
    id: list
    default property alias sections: column.data
    property bool refreshing: false
    property bool pullToRefresh: false
    readonly property real pullThreshold: 70

    signal refreshRequested

    contentWidth: width
    contentHeight: column.implicitHeight + 34
    clip: true
    boundsBehavior: Flickable.DragOverBounds
    ScrollIndicator.vertical: ScrollIndicator {}

    onDragEnded: {
        if (pullToRefresh && !refreshing && contentY < -pullThreshold)
            refreshRequested()
    }

    Spinner {
        visible: list.pullToRefresh && (list.refreshing || list.contentY < -20)
        anchors.horizontalCenter: parent.horizontalCenter
        y: list.refreshing ? -list.contentY + 0 : -list.contentY / 2 - height / 2
        opacity: list.refreshing ? 1 : Math.min(1, -list.contentY / list.pullThreshold)
    }

    Column {
        id: column
        y: list.refreshing ? 40 : 0
        width: list.width
        topPadding: 8
        spacing: 35
        Behavior on y { NumberAnimation { duration: Theme.quick } }
    }
}
