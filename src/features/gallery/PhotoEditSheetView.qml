import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quillory

// The sheet that edits one photo's name, category, date and note.
Sheet {
    id: sheet
    property var controller: null

    onAboutToShow: if (controller) controller.refreshAlbumOptions()

    Connections {
        target: sheet.controller
        function onCloseRequested() { sheet.close() }
    }

    bar: SheetBar {
        objectName: "editBar"
        title: "编辑照片"
        cancelText: "取消"
        confirmText: "保存"
        confirmEnabled: sheet.controller !== null && sheet.controller.canSave && !sheet.controller.isSaving
        busy: sheet.controller !== null && sheet.controller.isSaving
        onCancelled: sheet.close()
        onConfirmed: sheet.controller.save()
    }

    Flickable {
        anchors.fill: parent
        contentHeight: form.implicitHeight + 40
        clip: true
        Column {
            id: form
            width: parent.width
            topPadding: 16
            ListSection {
                header: "基本信息"
                ListRow {
                    AppTextField {
                        objectName: "titleField"
                        Layout.fillWidth: true
                        placeholderText: "照片名"
                        text: sheet.controller ? sheet.controller.title : ""
                        onTextEdited: sheet.controller.title = text
                    }
                }
                CategoryRow {
                    options: sheet.controller ? sheet.controller.albumOptions : []
                    current: sheet.controller ? sheet.controller.album : ""
                    newCategoryPlaceholder: "例如：首尔 10 月"
                    onPicked: album => sheet.controller.album = album
                    onCreated: name => sheet.controller.createCategory(name)
                }
                ListRow {
                    StyledText { text: "日期"; Layout.fillWidth: true }
                    DateField {
                        objectName: "datePicker"
                        dateText: sheet.controller ? sheet.controller.dateText : ""
                        onPicked: (year, month, day) => sheet.controller.pickDate(year, month, day)
                    }
                }
                ListRow {
                    TextArea {
                        objectName: "noteField"
                        Layout.fillWidth: true
                        Layout.minimumHeight: 2 * 24 + 8
                        Layout.maximumHeight: 4 * 24 + 8
                        placeholderText: "备注"
                        placeholderTextColor: Theme.tertiaryLabel
                        color: Theme.label
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.size("body")
                        wrapMode: TextEdit.Wrap
                        leftPadding: 0; rightPadding: 0
                        background: Item {}
                        text: sheet.controller ? sheet.controller.note : ""
                        onTextChanged: if (sheet.controller && text !== sheet.controller.note) sheet.controller.note = text
                    }
                }
            }
        }
    }
}
