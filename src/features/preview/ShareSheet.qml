import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quillory

// The share sheet of this desktop build, for the one composed image: copy
// it, save it as a file, or open it in another app. Each way closes the
// sheet; closing it any way forgets the share.
Sheet {
    id: sheet
    property var controller: null

    signal saveAsRequested

    detent: "medium"
    onDismissed: if (controller) controller.dismissShare()

    function choose(action) {
        action()
        close()
    }

    ColumnLayout {
        anchors { fill: parent; topMargin: 16 }
        spacing: 16

        RowLayout {
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            spacing: 12
            Rectangle {
                implicitWidth: 64
                implicitHeight: 64
                radius: 8
                color: Theme.tertiaryFill
                clip: true
                Image {
                    objectName: "shareThumbnail"
                    anchors.fill: parent
                    source: sheet.controller ? sheet.controller.shareFileUrl : ""
                    asynchronous: true
                    cache: false
                    fillMode: Image.PreserveAspectCrop
                    sourceSize.width: 128
                    sourceSize.height: 128
                }
            }
            ColumnLayout {
                spacing: 2
                StyledText { text: "水印图"; textStyle: "headline" }
                StyledText { text: "JPEG 图片"; textStyle: "footnote"; color: Theme.secondaryLabel }
            }
            Item { Layout.fillWidth: true }
        }

        ListSection {
            Layout.fillWidth: true
            ListRow {
                objectName: "copyRow"
                clickable: true
                Accessible.name: "拷贝图片"
                onClicked: sheet.choose(() => sheet.controller.copyShareImage())
                StyledText { text: "拷贝图片"; Layout.fillWidth: true }
                Icon { symbol: "doc.on.doc"; size: 20; color: Theme.label }
            }
            ListRow {
                objectName: "saveAsRow"
                clickable: true
                Accessible.name: "存储为…"
                onClicked: sheet.choose(() => {
                    sheet.controller.beginSaveShareImageAs()
                    sheet.saveAsRequested()
                })
                StyledText { text: "存储为…"; Layout.fillWidth: true }
                Icon { symbol: "square.and.arrow.down"; size: 20; color: Theme.label }
            }
            ListRow {
                objectName: "openWithRow"
                clickable: true
                Accessible.name: "用其他应用打开"
                onClicked: sheet.choose(() => sheet.controller.openShareImageExternally())
                StyledText { text: "用其他应用打开"; Layout.fillWidth: true }
                Icon { symbol: "arrow.up.forward.app"; size: 20; color: Theme.label }
            }
        }
        Item { Layout.fillHeight: true }
    }
}
