import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import Qt.labs.folderlistmodel
import Quillory

// The photo picker: the images of the photo library folder as a grid of
// thumbnails, newest first; tapping marks an image with its place in the
// choice, up to 20. "添加 (N)" hands the chosen files over in that order.
Sheet {
    id: sheet
    detent: "large"

    // The chosen files, in the order they were tapped.
    signal picked(var files)

    function openEmpty() {
        picker.restart()
        open()
    }

    PhotoPickerController { id: picker }

    bar: SheetBar {
        objectName: "pickerBar"
        title: "选择照片"
        cancelText: "取消"
        confirmText: "添加 (" + picker.selectedCount + ")"
        confirmEnabled: picker.selectedCount > 0
        onCancelled: sheet.close()
        onConfirmed: {
            const files = picker.selectedFiles
            sheet.close()
            sheet.picked(files)
        }
    }

    readonly property alias controller: picker

    FolderListModel {
        id: images
        folder: picker.folder
        nameFilters: ["*.jpg", "*.jpeg", "*.png", "*.heic", "*.heif", "*.webp", "*.gif", "*.bmp",
                      "*.JPG", "*.JPEG", "*.PNG", "*.HEIC", "*.HEIF", "*.WEBP", "*.GIF", "*.BMP"]
        showDirs: false
        showHidden: false
        sortField: FolderListModel.Time
    }

    StyledText {
        objectName: "pickerLimit"
        id: limitNote
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16; topMargin: 4 }
        horizontalAlignment: Text.AlignHCenter
        text: picker.full ? "最多选择 " + picker.limit + " 张照片" : "点按照片以选择，最多 " + picker.limit + " 张"
        textStyle: "footnote"
        color: Theme.secondaryLabel
    }

    StyledText {
        objectName: "pickerEmpty"
        anchors.centerIn: parent
        visible: images.status === FolderListModel.Ready && images.count === 0
        text: "这个文件夹中还没有照片"
        color: Theme.secondaryLabel
    }

    GridView {
        id: grid
        objectName: "pickerGrid"
        anchors { left: parent.left; right: parent.right; top: limitNote.bottom; bottom: parent.bottom; topMargin: 8 }
        model: images
        cellWidth: Math.floor(width / 3)
        cellHeight: cellWidth
        clip: true
        cacheBuffer: cellHeight * 2
        ScrollIndicator.vertical: ScrollIndicator {}

        delegate: AbstractButton {
            id: cell
            required property url fileUrl
            required property string fileName
            readonly property int order: { picker.selectedCount; return picker.orderOf(fileUrl) }
            objectName: "pickerCell"
            width: grid.cellWidth
            height: grid.cellHeight
            enabled: order > 0 || !picker.full
            Accessible.name: fileName + (order > 0 ? "，已选第 " + order + " 张" : "")
            Accessible.role: Accessible.CheckBox
            onClicked: picker.toggle(fileUrl)

            contentItem: Item {
                Rectangle {
                    anchors { fill: parent; margins: 1 }
                    color: Theme.secondaryGroupedBackground
                    Image {
                        anchors.fill: parent
                        source: cell.fileUrl
                        sourceSize: Qt.size(240, 240)
                        fillMode: Image.PreserveAspectCrop
                        asynchronous: true
                        cache: false
                        clip: true
                    }
                    // Chosen: a veil, so the mark stands out on any picture.
                    Rectangle {
                        anchors.fill: parent
                        color: "white"
                        opacity: cell.order > 0 ? 0.25 : (cell.enabled ? 0 : 0.55)
                    }
                }
                Rectangle {
                    objectName: "pickerMark"
                    anchors { top: parent.top; right: parent.right; margins: 6 }
                    width: 24
                    height: 24
                    radius: 12
                    color: cell.order > 0 ? Theme.brandAccent : Qt.rgba(0, 0, 0, 0.2)
                    border.color: "white"
                    border.width: 1.5
                    StyledText {
                        anchors.centerIn: parent
                        visible: cell.order > 0
                        text: cell.order
                        color: "white"
                        textStyle: "caption"
                        weight: Font.DemiBold
                    }
                }
            }
            background: Item {}
        }
    }

}
