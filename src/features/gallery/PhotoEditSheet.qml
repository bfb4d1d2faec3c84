import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quillory

// The sheet that edits one photo's name and its details (category, date,
// note). Its controller belongs to the gallery, so a save goes on after the
// sheet has closed.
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
            PhotoDetailsForm {
                objectName: "detailsForm"
                header: "基本信息"
                details: sheet.controller ? sheet.controller.details : null
                newCategoryPlaceholder: "例如：首尔 10 月"
                notePlaceholder: "备注"
                leadingRow: ListRow {
                    AppTextField {
                        objectName: "titleField"
                        Layout.fillWidth: true
                        placeholderText: "照片名"
                        text: sheet.controller ? sheet.controller.title : ""
                        onTextEdited: sheet.controller.title = text
                    }
                }
            }
        }
    }
}
