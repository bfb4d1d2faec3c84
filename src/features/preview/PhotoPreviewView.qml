import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import QtQuick.Layouts
import Quillory
import Quillory.Watermark

// The photo preview and export screen, pushed by the gallery: the pages under
// the live watermark, the current photo's details, the watermark picker,
// "调节" and "保存水印图"; sharing, editing and deleting from the top bar.
NavigationPage {
    id: view
    objectName: "photoPreviewView"
    // Set when pushing: the list the gallery showed and the tapped photo.
    property QtObject photoSource: null
    property string initialPhotoId
    property var editController: null

    readonly property alias controller: ctl
    title: ctl.title
    backgroundColor: Theme.systemBackground

    PhotoPreviewController {
        id: ctl
        appState: AppState
    }
    Component.onCompleted: {
        ctl.openFrom(photoSource, initialPhotoId)
        showCurrentPage()
    }
    function showCurrentPage() {
        if (pager.count === 0)
            return
        pager.currentIndex = ctl.currentIndex
        pager.positionViewAtIndex(ctl.currentIndex, ListView.Beginning)
    }
    StackView.onActivated: ctl.appeared()

    Connections {
        target: ctl
        function onDismissRequested() { view.goBack() }
        function onShareChanged() {
            if (ctl.shareId !== "")
                shareSheet.open()
        }
    }

    function editCurrent() {
        const c = ctl.editCurrent()
        if (!c)
            return
        editController = c
        editSheet.open()
    }

    trailing: [
        AbstractButton {
            id: shareButton
            objectName: "shareButton"
            Accessible.name: "分享"
            Accessible.role: Accessible.Button
            implicitWidth: 28
            implicitHeight: 28
            enabled: !ctl.isExporting
            onClicked: ctl.prepareShare()
            contentItem: Icon {
                symbol: "square.and.arrow.up"
                size: 20
                color: Theme.brandAccent
                opacity: shareButton.enabled ? 1 : 0.35
            }
            background: Item {}
        },
        AbstractButton {
            id: moreButton
            objectName: "moreButton"
            Accessible.name: "更多"
            Accessible.role: Accessible.ButtonMenu
            implicitWidth: 28
            implicitHeight: 28
            onClicked: moreMenu.popup(moreButton, moreButton.width - moreMenu.width, moreButton.height + 4)
            contentItem: Item {
                Rectangle {
                    anchors.centerIn: parent
                    width: 22; height: 22; radius: 11
                    color: "transparent"
                    border.width: 1.5
                    border.color: Theme.brandAccent
                }
                Icon { anchors.centerIn: parent; symbol: "ellipsis.circle"; size: 14; color: Theme.brandAccent }
            }
            background: Item {}
        }
    ]

    AppMenu {
        id: moreMenu
        objectName: "moreMenu"
        MenuItem {
            objectName: "editItem"
            text: "编辑信息"
            icon.source: Symbols.source("pencil")
            enabled: ctl.hasCurrent
            visible: ctl.hasCurrent
            height: visible ? implicitHeight : 0
            onTriggered: view.editCurrent()
        }
        MenuItem {
            id: deleteItem
            objectName: "deleteItem"
            text: "删除照片"
            icon.source: Symbols.source("trash")
            enabled: ctl.hasCurrent
            visible: ctl.hasCurrent
            height: visible ? implicitHeight : 0
            onTriggered: deleteConfirm.open()
            contentItem: Row {
                spacing: 8
                Icon { symbol: "trash"; size: 17; color: Theme.red; anchors.verticalCenter: parent.verticalCenter }
                StyledText { text: deleteItem.text; color: Theme.red; anchors.verticalCenter: parent.verticalCenter }
            }
        }
    }

    AppMenu {
        id: watermarkMenu
        objectName: "previewWatermarkMenu"
        Instantiator {
            model: AppState.watermarkNames
            delegate: MenuItem {
                required property var modelData
                text: modelData.name
                icon.source: modelData.id === AppState.activeWatermarkNameId ? Symbols.source("checkmark") : ""
                onTriggered: ctl.selectWatermarkName(modelData.id)
            }
            onObjectAdded: (index, object) => watermarkMenu.insertItem(index, object)
            onObjectRemoved: (index, object) => watermarkMenu.removeItem(object)
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ListView {
            id: pager
            objectName: "pager"
            Layout.fillWidth: true
            Layout.fillHeight: true
            orientation: ListView.Horizontal
            snapMode: ListView.SnapOneItem
            highlightRangeMode: ListView.StrictlyEnforceRange
            highlightMoveDuration: 0
            boundsBehavior: Flickable.StopAtBounds
            // The neighbours load ahead; pages further away are released.
            cacheBuffer: Math.max(0, width)
            clip: true
            model: ctl.pages
            // Only the member's swipe moves the current photo; the view's own
            // settling (a model filled in, a first layout) never does.
            onCurrentIndexChanged: if (moving) ctl.setCurrentIndex(currentIndex)
            onMovementEnded: ctl.setCurrentIndex(currentIndex)
            onCountChanged: view.showCurrentPage()
            delegate: PhotoPage {
                readonly property string photoId: model.id
                width: pager.width
                height: pager.height
                source: model.url !== "" ? model.url : model.thumbUrl
                watermarkTitle: AppState.activeWatermarkTitle
                watermarkSubtitle: ctl.subtitle
                watermarkSettings: ctl.localSettings
            }
        }

        ColumnLayout {
            objectName: "details"
            visible: ctl.hasCurrent
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 10
            Layout.bottomMargin: 10
            spacing: 4
            StyledText {
                objectName: "detailTitle"
                Layout.fillWidth: true
                text: ctl.currentTitle
                textStyle: "headline"
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            StyledText {
                objectName: "detailLine"
                Layout.fillWidth: true
                text: ctl.currentDetailLine
                textStyle: "footnote"
                color: Theme.secondaryLabel
                elide: Text.ElideRight
            }
            StyledText {
                objectName: "detailNote"
                Layout.fillWidth: true
                visible: ctl.currentNote !== ""
                text: ctl.currentNote
                textStyle: "caption"
                color: Theme.secondaryLabel
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }

        Rectangle { Layout.fillWidth: true; implicitHeight: 0.5; color: Theme.separator }

        Rectangle {
            objectName: "bottomBar"
            Layout.fillWidth: true
            implicitHeight: bottomRow.implicitHeight + 24
            color: Theme.barBackground

            RowLayout {
                id: bottomRow
                anchors { fill: parent; leftMargin: 16; rightMargin: 16; topMargin: 12; bottomMargin: 12 }
                spacing: 10

                AbstractButton {
                    id: pickerButton
                    objectName: "watermarkPicker"
                    Accessible.name: "当前水印 " + AppState.activeWatermarkTitle
                    Accessible.role: Accessible.ButtonMenu
                    Layout.maximumWidth: view.width * 0.34
                    Layout.fillHeight: true
                    leftPadding: 10; rightPadding: 10; topPadding: 6; bottomPadding: 6
                    onClicked: watermarkMenu.popup(pickerButton, 0, -watermarkMenu.height - 6)
                    contentItem: RowLayout {
                        spacing: 6
                        ColumnLayout {
                            spacing: 1
                            Layout.fillWidth: true
                            StyledText {
                                text: "当前水印"
                                textStyle: "caption2"
                                color: Theme.secondaryLabel
                            }
                            StyledText {
                                objectName: "pickerTitle"
                                Layout.fillWidth: true
                                text: AppState.activeWatermarkTitle
                                textStyle: "subheadline"
                                weight: Font.DemiBold
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                        }
                        Icon { symbol: "chevron.down"; size: Theme.size("caption2"); color: Theme.secondaryLabel }
                    }
                    background: Rectangle { radius: 10; color: Theme.tertiaryFill }
                }

                AbstractButton {
                    id: adjustButton
                    objectName: "adjustButton"
                    Accessible.name: "调节"
                    Accessible.role: Accessible.Button
                    Layout.fillHeight: true
                    leftPadding: 12; rightPadding: 12
                    onClicked: adjustSheet.open()
                    contentItem: RowLayout {
                        spacing: 5
                        Icon { symbol: "slider.horizontal.3"; size: Theme.size("subheadline"); color: Theme.label }
                        StyledText { text: "调节"; textStyle: "subheadline"; weight: Font.DemiBold }
                    }
                    background: Rectangle { radius: 10; color: Theme.tertiaryFill; opacity: adjustButton.down ? 0.7 : 1 }
                }

                AppButton {
                    id: saveButton
                    objectName: "saveButton"
                    Layout.fillWidth: true
                    implicitHeight: 44
                    kind: "prominent"
                    textStyle: "subheadline"
                    textWeight: Font.DemiBold
                    text: "保存水印图"
                    busy: ctl.isExporting
                    enabled: !ctl.isExporting
                    onClicked: ctl.saveWatermarkedPhoto()
                }
            }
        }
    }

    ConfirmationDialog {
        id: deleteConfirm
        objectName: "deleteConfirm"
        title: "删除照片"
        message: "删除后无法恢复。"
        actions: [{ text: "删除", destructive: true }]
        cancelText: "取消"
        onTriggered: ctl.deleteCurrent()
    }

    WatermarkAdjustSheet {
        id: adjustSheet
        objectName: "adjustSheet"
        controller: ctl
    }

    ShareSheet {
        id: shareSheet
        objectName: "shareSheet"
        controller: ctl
        onSaveAsRequested: saveAsDialog.open()
    }

    FileDialog {
        id: saveAsDialog
        objectName: "saveAsDialog"
        title: "存储为…"
        fileMode: FileDialog.SaveFile
        defaultSuffix: "jpg"
        nameFilters: ["JPEG 图片 (*.jpg *.jpeg)"]
        onAccepted: ctl.saveShareImageAs(selectedFile)
        onRejected: ctl.cancelSaveShareImageAs()
    }

    PhotoEditSheet {
        id: editSheet
        objectName: "editSheet"
        controller: view.editController
        onDismissed: {
            const c = view.editController
            view.editController = null
            ctl.releaseEditor(c)
        }
    }
}
