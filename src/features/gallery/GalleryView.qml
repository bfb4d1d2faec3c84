import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quillory

// The photo library tab: search, album chips and the month menu over a
// two-column grid of cards; manage mode with single and batch deletes; the
// watermark switch; the picker that turns images into upload drafts.
NavigationPage {
    id: view
    objectName: "galleryView"
    title: AppState.member ? AppState.member.displaySpaceName : "我的照片夹"
    largeTitle: true
    backgroundColor: Theme.systemBackground

    readonly property alias controller: gallery
    readonly property var model: gallery.model
    readonly property bool manageMode: gallery.manageMode
    readonly property bool filtersSet: model !== null
        && (model.searchText !== "" || model.selectedAlbum !== "" || model.selectedMonth !== "")
    readonly property int photoCount: AppState.photos ? AppState.photos.count : 0
    // "loading", "empty" or "grid".
    readonly property string contentState: AppState.isLoadingPhotos && photoCount === 0 ? "loading"
        : (model === null || model.count === 0) ? "empty" : "grid"
    // The photo a card menu acts on, and the sheets' controllers while they are open.
    property string menuPhotoId
    property string menuPhotoTitle
    property var editController: null
    property var uploadController: null

    // A card's tap and "预览水印" open the preview over the gallery, with the
    // list shown at that moment.
    signal previewRequested(string photoId)
    onPreviewRequested: photoId => {
        if (view.StackView.view)
            view.StackView.view.push(previewPage, { photoSource: view.model, initialPhotoId: photoId })
    }
    Component { id: previewPage; PhotoPreviewView {} }
    BatchExportController {
        id: batchExport
        appState: AppState
    }

    function setManageMode(on) {
        gallery.manageMode = on
    }
    function openCardMenu(item, photoId, photoTitle, withPreview) {
        menuPhotoId = photoId
        menuPhotoTitle = photoTitle
        previewItem.visible = withPreview
        previewItem.height = withPreview ? previewItem.implicitHeight : 0
        cardMenu.popup(item)
    }
    function editPhoto(photoId) {
        const c = gallery.editPhoto(photoId)
        if (!c)
            return
        editController = c
        editSheet.open()
    }
    function confirmDelete(photoId, photoTitle) {
        menuPhotoId = photoId
        menuPhotoTitle = photoTitle
        deleteConfirm.open()
    }
    function openUpload() {
        const c = gallery.takeUpload()
        if (!c || c.drafts.count === 0) {
            if (c)
                gallery.release(c)
            return
        }
        uploadController = c
        uploadSheet.open()
    }

    GalleryController {
        id: gallery
        appState: AppState
        onUploadDraftsReady: view.openUpload()
    }

    leading: [
        AbstractButton {
            id: watermarkButton
            objectName: "watermarkMenuButton"
            Accessible.name: watermarkLabel.text
            Accessible.role: Accessible.ButtonMenu
            leftPadding: 10; rightPadding: 10; topPadding: 6; bottomPadding: 6
            Layout.maximumWidth: view.width * 0.5
            onClicked: watermarkMenu.popup(watermarkButton, 0, watermarkButton.height + 4)
            contentItem: RowLayout {
                spacing: 5
                Rectangle { implicitWidth: 7; implicitHeight: 7; radius: 3.5; color: Theme.brandAccent }
                StyledText {
                    id: watermarkLabel
                    objectName: "watermarkLabel"
                    Layout.fillWidth: true
                    text: "水印 · " + AppState.activeWatermarkTitle
                    textStyle: "caption"
                    weight: Font.DemiBold
                    color: Theme.brandAccent
                }
                Icon { symbol: "chevron.down"; size: Theme.size("caption2"); color: Theme.brandAccent }
            }
            background: Rectangle { radius: height / 2; color: Theme.brandSoft }
        }
    ]

    trailing: [
        AppButton {
            objectName: "manageButton"
            kind: "borderless"
            text: view.manageMode ? "完成" : "管理"
            onClicked: view.setManageMode(!view.manageMode)
        },
        AbstractButton {
            objectName: "pickerButton"
            visible: !view.manageMode
            Accessible.name: "添加照片"
            Accessible.role: Accessible.Button
            implicitWidth: 28
            implicitHeight: 28
            onClicked: picker.openEmpty()
            contentItem: Icon { symbol: "plus.circle.fill"; size: Theme.size("title3") + 4; color: Theme.brandAccent }
            background: Item {}
        }
    ]

    AppMenu {
        id: watermarkMenu
        objectName: "watermarkMenu"
        Instantiator {
            model: AppState.watermarkNames
            delegate: MenuItem {
                required property var modelData
                text: modelData.name
                icon.source: modelData.id === AppState.activeWatermarkNameId ? Symbols.source("checkmark") : ""
                onTriggered: gallery.selectWatermarkName(modelData.id)
            }
            onObjectAdded: (index, object) => watermarkMenu.insertItem(index, object)
            onObjectRemoved: (index, object) => watermarkMenu.removeItem(object)
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // The search field stays put above the grid.
        Rectangle {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 2
            Layout.bottomMargin: 2
            implicitHeight: 36
            radius: 10
            color: Theme.tertiaryFill
            RowLayout {
                anchors { fill: parent; leftMargin: 8; rightMargin: 8 }
                spacing: 6
                Icon { symbol: "magnifyingglass"; size: 15; color: Theme.secondaryLabel }
                AppTextField {
                    id: searchField
                    objectName: "searchField"
                    Layout.fillWidth: true
                    placeholderText: "搜索照片名、分类、备注"
                    text: view.model ? view.model.searchText : ""
                    onTextEdited: if (view.model) view.model.searchText = text
                }
                AbstractButton {
                    visible: searchField.text !== ""
                    Accessible.name: "清除"
                    implicitWidth: 20; implicitHeight: 20
                    onClicked: if (view.model) view.model.searchText = ""
                    contentItem: Icon { symbol: "xmark.circle.fill"; size: 15; color: Theme.tertiaryLabel }
                    background: Item {}
                }
            }
        }

        GalleryFilterBar {
            objectName: "filterBar"
            Layout.fillWidth: true
            model: view.model
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Spinner {
                objectName: "loadingSpinner"
                anchors.centerIn: parent
                visible: view.contentState === "loading"
            }

            ColumnLayout {
                objectName: "emptyState"
                anchors.centerIn: parent
                width: parent.width - 64
                visible: view.contentState === "empty"
                spacing: 12
                Icon {
                    Layout.alignment: Qt.AlignHCenter
                    symbol: "photo.on.rectangle"
                    size: 44
                    color: Theme.secondaryLabel
                }
                StyledText {
                    objectName: "emptyTitle"
                    Layout.alignment: Qt.AlignHCenter
                    text: view.filtersSet ? "没有匹配的照片" : "暂无照片"
                    textStyle: "title3"
                    weight: Font.DemiBold
                }
                AppButton {
                    objectName: "resetFiltersButton"
                    Layout.alignment: Qt.AlignHCenter
                    visible: view.filtersSet
                    kind: "bordered"
                    textStyle: "subheadline"
                    implicitHeight: 34
                    cornerRadius: 8
                    text: "重置筛选"
                    onClicked: view.model.resetFilters()
                }
            }

            GridView {
                id: grid
                objectName: "photoGrid"
                anchors { fill: parent; leftMargin: 16; rightMargin: 2 }
                visible: view.contentState === "grid"
                model: view.model
                // Each cell holds a card plus the gaps to its right (14) and below (18).
                cellWidth: Math.floor(width / 2)
                cellHeight: 168 + 6 + 22 + 6 + 17 + 18
                topMargin: 6
                bottomMargin: view.manageMode ? 84 : 24
                Behavior on bottomMargin { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
                // Only the cards on screen and just beyond keep their images.
                cacheBuffer: 160
                reuseItems: true
                clip: true
                boundsBehavior: Flickable.DragOverBounds
                ScrollIndicator.vertical: ScrollIndicator {}
                readonly property real pullThreshold: 70

                onDragEnded: {
                    if (!AppState.isRefreshing && contentY < originY - topMargin - pullThreshold)
                        gallery.refresh()
                }

                delegate: PhotoCard {
                    width: grid.cellWidth - 14
                    photoId: model.id
                    title: model.title
                    subtitle: model.subtitleLine
                    imageUrl: model.thumbUrl !== "" ? model.thumbUrl : model.url
                    selected: model.selected
                    manageMode: view.manageMode
                    onTapped: {
                        if (view.manageMode)
                            view.model.toggleSelected(photoId)
                        else
                            view.previewRequested(photoId)
                    }
                    onMenuRequested: (item, withPreview) => view.openCardMenu(item, photoId, title, withPreview)
                }
            }

            Spinner {
                objectName: "refreshSpinner"
                visible: grid.visible && (AppState.isRefreshing || grid.contentY < grid.originY - grid.topMargin - 20)
                anchors.horizontalCenter: parent.horizontalCenter
                y: 8
            }
        }
    }

    BatchManageBar {
        objectName: "batchBar"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        // Slides and fades with the 管理/完成 switch.
        anchors.bottomMargin: view.manageMode ? 0 : -height
        opacity: view.manageMode ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
        Behavior on anchors.bottomMargin { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
        model: view.model
        deleting: gallery.isBatchDeleting
        exporting: batchExport.isExporting
        exportProgressText: batchExport.progressText
        onDeleteRequested: batchConfirm.open()
        onExportRequested: batchExport.exportSelected(view.model)
    }

    AppMenu {
        id: cardMenu
        objectName: "cardMenu"
        MenuItem {
            id: previewItem
            text: "预览水印"
            icon.source: Symbols.source("eye")
            onTriggered: view.previewRequested(view.menuPhotoId)
        }
        MenuItem {
            text: "编辑信息"
            icon.source: Symbols.source("pencil")
            onTriggered: view.editPhoto(view.menuPhotoId)
        }
        MenuItem {
            objectName: "cardDeleteItem"
            text: "删除"
            // Destructive: drawn in red, icon and text.
            palette.windowText: Theme.red
            palette.brightText: Theme.red
            icon.color: Theme.red
            icon.source: Symbols.source("trash")
            onTriggered: view.confirmDelete(view.menuPhotoId, view.menuPhotoTitle)
        }
    }

    ConfirmationDialog {
        id: deleteConfirm
        objectName: "deleteConfirm"
        title: "删除照片"
        message: "删除后无法恢复，确定删除「" + view.menuPhotoTitle + "」吗？"
        actions: [{ text: "删除", destructive: true }]
        onTriggered: gallery.deleteSinglePhoto(view.menuPhotoId)
    }

    ConfirmationDialog {
        id: batchConfirm
        objectName: "batchConfirm"
        title: "批量删除"
        message: "删除后无法恢复。"
        actions: [{ text: "删除选中的 " + (view.model ? view.model.selectedCount : 0) + " 张照片", destructive: true }]
        onTriggered: gallery.deleteSelectedPhotos()
    }

    PhotoPickerSheet {
        id: picker
        objectName: "picker"
        onPicked: files => gallery.loadPickedPhotos(files)
    }

    PhotoEditSheet {
        id: editSheet
        objectName: "editSheet"
        controller: view.editController
        onDismissed: {
            const c = view.editController
            view.editController = null
            gallery.release(c)
        }
    }

    UploadSheet {
        id: uploadSheet
        objectName: "uploadSheet"
        controller: view.uploadController
        onDismissed: {
            // The gallery forgets the drafts with the sheet.
            const c = view.uploadController
            view.uploadController = null
            gallery.release(c)
        }
        onMoreRequested: morePicker.openEmpty()
    }

    PhotoPickerSheet {
        id: morePicker
        objectName: "morePicker"
        onPicked: files => { if (view.uploadController) view.uploadController.appendMore(files) }
    }
}
