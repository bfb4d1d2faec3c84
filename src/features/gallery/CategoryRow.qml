import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quillory

// The "分类" row of the edit and upload sheets: a picker over the category
// options and "+ 新建", which asks for a new name.
ListRow {
    id: row
    property var options: []
    property string current
    property string newCategoryPlaceholder

    signal picked(string album)
    signal created(string name)

    StyledText { text: "分类" }
    Item { Layout.fillWidth: true }
    AbstractButton {
        id: pickerButton
        objectName: "categoryPicker"
        Layout.maximumWidth: row.width * 0.45
        Accessible.name: "分类 " + row.current
        Accessible.role: Accessible.ComboBox
        onClicked: menu.popup(pickerButton, pickerButton.width - 250, pickerButton.height)
        contentItem: RowLayout {
            spacing: 4
            StyledText {
                objectName: "categoryValue"
                Layout.fillWidth: true
                text: row.current
                color: Theme.secondaryLabel
                horizontalAlignment: Text.AlignRight
            }
            Icon { symbol: "chevron.down"; size: 12; color: Theme.secondaryLabel }
        }
        background: Item {}
    }
    Chip {
        objectName: "newCategoryButton"
        text: "+ 新建"
        capsuleHPadding: 10
        capsuleVPadding: 5
        background: Rectangle { radius: 8; color: Theme.brandSoft; opacity: parent.down ? 0.7 : 1 }
        onClicked: { alert.fieldText = ""; alert.open() }
    }

    AppMenu {
        id: menu
        Instantiator {
            model: row.options
            delegate: MenuItem {
                required property string modelData
                text: modelData
                icon.source: modelData === row.current ? Symbols.source("checkmark") : ""
                onTriggered: row.picked(modelData)
            }
            onObjectAdded: (index, object) => menu.insertItem(index, object)
            onObjectRemoved: (index, object) => menu.removeItem(object)
        }
    }

    AlertDialog {
        id: alert
        objectName: "newCategoryAlert"
        title: "新建分类"
        hasField: true
        placeholder: row.newCategoryPlaceholder
        confirmText: "创建"
        cancelText: "取消"
        onConfirmed: row.created(fieldText)
    }
}
