import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quillory

// The bar at the bottom in manage mode: select all or none, save the
// watermarked copies of the selection, and delete it (a spinner while a
// batch runs).
Rectangle {
    id: bar
    property var model: null
    property bool deleting: false
    property bool exporting: false
    property string exportProgressText
    readonly property int selectedCount: model ? model.selectedCount : 0

    signal deleteRequested
    signal exportRequested

    implicitHeight: 14 + 32 + 14
    color: Theme.barBackground

    Rectangle {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 0.5
        color: Theme.separator
    }
    // Taps on the bar never reach the grid beneath.
    MouseArea { anchors.fill: parent }

    RowLayout {
        anchors { fill: parent; leftMargin: 20; rightMargin: 20; topMargin: 14; bottomMargin: 14 }
        AppButton {
            objectName: "selectAllButton"
            kind: "borderless"
            text: bar.model && bar.model.allSelected ? "取消全选" : "全选"
            onClicked: bar.model.toggleSelectAll()
        }
        Item { Layout.fillWidth: true }
        AppButton {
            objectName: "batchExportButton"
            kind: "borderless"
            textWeight: Font.DemiBold
            text: bar.exporting ? bar.exportProgressText : "保存水印图 (" + bar.selectedCount + ")"
            enabled: bar.selectedCount > 0 && !bar.exporting && !bar.deleting
            onClicked: bar.exportRequested()
        }
        AppButton {
            objectName: "batchDeleteButton"
            kind: "borderless"
            destructive: true
            textWeight: Font.DemiBold
            busy: bar.deleting
            text: "删除 (" + bar.selectedCount + ")"
            enabled: bar.selectedCount > 0 && !bar.deleting && !bar.exporting
            onClicked: bar.deleteRequested()
        }
    }
}
