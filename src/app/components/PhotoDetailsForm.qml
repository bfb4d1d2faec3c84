import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quillory

// The details of a photo in the edit and upload sheets, as one section:
// the "分类" row (a picker over the category options and "+ 新建", which asks
// for a new name), the "日期" row and the note. It shows and changes a
// PhotoDetails; the sheets differ only in the texts and the order below.
ListSection {
    id: form
    property PhotoDetails details: null
    // Rows above the details (the edit sheet's name field), in the same card.
    property Component leadingRow: null
    // The upload sheet asks for the day first, the edit sheet for the category.
    property bool dateFirst: false
    property string newCategoryPlaceholder
    property string notePlaceholder
    // Shown above the note field when set.
    property string noteLabel

    component CategoryRow: ListRow {
        id: row
        readonly property var options: form.details ? form.details.albumOptions : []
        readonly property string current: form.details ? form.details.album : ""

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
            objectName: "categoryMenu"
            Instantiator {
                model: row.options
                delegate: MenuItem {
                    required property string modelData
                    text: modelData
                    icon.source: modelData === row.current ? Symbols.source("checkmark") : ""
                    onTriggered: form.details.album = modelData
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
            placeholder: form.newCategoryPlaceholder
            confirmText: "创建"
            cancelText: "取消"
            onConfirmed: form.details.createCategory(fieldText)
        }
    }

    component DateRow: ListRow {
        StyledText { text: "日期"; Layout.fillWidth: true }
        DateField {
            objectName: "datePicker"
            dateText: form.details ? form.details.dateText : ""
            onPicked: (year, month, day) => form.details.pickDate(year, month, day)
        }
    }

    // The rows in loaders keep their separators; the note, last, has none.
    Loader {
        width: parent.width
        active: form.leadingRow !== null
        visible: active
        sourceComponent: form.leadingRow
    }
    Loader {
        width: parent.width
        sourceComponent: form.dateFirst ? dateRow : categoryRow
    }
    Loader {
        width: parent.width
        sourceComponent: form.dateFirst ? categoryRow : dateRow
    }
    Component { id: categoryRow; CategoryRow {} }
    Component { id: dateRow; DateRow {} }

    ListRow {
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            StyledText { visible: form.noteLabel !== ""; text: form.noteLabel }
            TextArea {
                objectName: "noteField"
                Layout.fillWidth: true
                Layout.minimumHeight: 2 * 24 + 8
                Layout.maximumHeight: 4 * 24 + 8
                placeholderText: form.notePlaceholder
                placeholderTextColor: Theme.tertiaryLabel
                color: Theme.label
                font.family: Theme.fontFamily
                font.pixelSize: Theme.size("body")
                wrapMode: TextEdit.Wrap
                leftPadding: 0; rightPadding: 0
                background: Item {}
                text: form.details ? form.details.note : ""
                onTextChanged: if (form.details && text !== form.details.note) form.details.note = text
            }
        }
    }
}
