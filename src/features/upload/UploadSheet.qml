import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quillory

// The sheet that confirms a batch of picked photos: their names, a category,
// date and note for the whole batch, and the sequential upload.
Sheet {
    id: sheet
    property var controller: null
    readonly property int draftCount: controller ? controller.drafts.count : 0
    readonly property bool uploading: controller !== null && controller.isUploading
    readonly property bool canUpload: controller !== null && controller.canUpload
    readonly property string uploadLabel: uploading
        ? (controller.progressText !== "" ? controller.progressText : "上传中…")
        : "确认上传 (" + draftCount + " 张)"

    // "继续添加照片": the owner opens a picker and hands the files to appendMore.
    signal moreRequested

    onAboutToShow: if (controller) controller.refreshAlbumOptions()

    Connections {
        target: sheet.controller
        function onCloseRequested() { sheet.close() }
    }

    bar: SheetBar {
        objectName: "uploadBar"
        title: "确认上传"
        cancelText: "取消"
        confirmText: "上传"
        confirmEnabled: sheet.canUpload
        cancelEnabled: !sheet.uploading
        onCancelled: sheet.close()
        onConfirmed: sheet.controller.uploadAll()
    }

    Flickable {
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: bottomBar.top }
        contentHeight: form.implicitHeight + 24
        clip: true
        Column {
            id: form
            width: parent.width
            topPadding: 16
            spacing: 35

            ListSection {
                header: "已选照片 (" + sheet.draftCount + " 张)"
                Repeater {
                    model: sheet.controller ? sheet.controller.drafts : null
                    ListRow {
                        id: draftRow
                        required property int index
                        required property var model
                        separatorInset: 16 + 54 + 12
                        rowPadding: 8
                        DraftThumbnail {
                            implicitWidth: 54
                            implicitHeight: 54
                            radius: 8
                            image: draftRow.model.thumbnail
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 4
                            AppTextField {
                                objectName: "draftTitle"
                                Layout.fillWidth: true
                                placeholderText: "照片名称"
                                font.pixelSize: Theme.size("subheadline")
                                font.weight: Font.Medium
                                text: draftRow.model.title
                                onTextEdited: sheet.controller.drafts.setTitle(draftRow.index, text)
                            }
                            StyledText {
                                objectName: "draftPosition"
                                text: "第 " + draftRow.model.position + " 张"
                                textStyle: "caption"
                                color: Theme.secondaryLabel
                            }
                        }
                        AbstractButton {
                            objectName: "removeDraftButton"
                            Accessible.name: "移除"
                            implicitWidth: 28
                            implicitHeight: 28
                            onClicked: sheet.controller.removeDraft(draftRow.model.id)
                            contentItem: Icon { symbol: "xmark.circle.fill"; size: 20; color: Theme.tertiaryLabel }
                            background: Item {}
                        }
                    }
                }
                ListRow {
                    objectName: "addMoreRow"
                    clickable: true
                    onClicked: sheet.moreRequested()
                    Icon { symbol: "plus.circle.fill"; size: Theme.size("subheadline"); color: Theme.brandAccent }
                    StyledText {
                        Layout.fillWidth: true
                        text: "继续添加照片"
                        textStyle: "subheadline"
                        weight: Font.Medium
                        color: Theme.brandAccent
                    }
                }
            }

            PhotoDetailsForm {
                objectName: "detailsForm"
                header: "归类信息（选填）"
                details: sheet.controller ? sheet.controller.details : null
                dateFirst: true
                newCategoryPlaceholder: "例如：小票、证件、作品"
                noteLabel: "备注"
                notePlaceholder: "店铺名、金额或用途（选填）"
            }
        }
    }

    Rectangle {
        id: bottomBar
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        implicitHeight: 10 + 50 + 10
        color: Theme.barBackground
        AppButton {
            id: uploadButton
            objectName: "uploadButton"
            anchors { fill: parent; leftMargin: 16; rightMargin: 16; topMargin: 10; bottomMargin: 10 }
            cornerRadius: 14
            textStyle: "headline"
            text: sheet.uploadLabel
            enabled: sheet.canUpload
            onClicked: sheet.controller.uploadAll()
            contentItem: RowLayout {
                spacing: 8
                Item { Layout.fillWidth: true }
                Spinner { visible: sheet.uploading; color: "white" }
                Text {
                    objectName: "uploadButtonLabel"
                    text: uploadButton.text
                    font: uploadButton.font
                    color: uploadButton.enabled || sheet.uploading ? "white" : Theme.tertiaryLabel
                }
                Item { Layout.fillWidth: true }
            }
        }
    }
}
