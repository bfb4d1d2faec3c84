import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quillory

// Watermark settings: a live sample of the watermark, the member's watermark
// names and the account's default style. Style changes apply at once and are
// saved a moment after the last one, also when the screen is left first.
NavigationPage {
    id: view
    objectName: "watermarkSettingsView"
    title: "水印设置"
    // The name the rename alert is open for.
    property string editingId
    readonly property alias controller: controller

    WatermarkSettingsController {
        id: controller
        appState: AppState
    }

    Component.onCompleted: controller.appear()

    function startRename(item) {
        view.editingId = item.id
        renameAlert.fieldText = item.name
        renameAlert.open()
    }

    GroupedList {
        id: list
        objectName: "watermarkList"
        anchors.fill: parent

        // The sample: no header, a clear row, 6 points above and below.
        Item {
            width: parent ? parent.width : 0
            implicitHeight: sample.height + 12
            WatermarkSampleCard {
                id: sample
                objectName: "sampleCard"
                x: 16
                y: 6
                width: parent.width - 32
                height: 126
                title: AppState.activeWatermarkTitle
                subtitle: controller.subtitle
                settings: controller.settings
                darkBackground: controller.previewDarkBg
                onBackgroundChosen: dark => controller.previewDarkBg = dark
            }
        }

        ListSection {
            id: namesSection
            objectName: "namesSection"
            header: controller.namesHeader

            Repeater {
                objectName: "nameRows"
                model: AppState.watermarkNames
                // A new list replaces every row; the separators are placed again.
                onItemAdded: Qt.callLater(namesSection.markSeparators)
                onItemRemoved: Qt.callLater(namesSection.markSeparators)
                WatermarkNameRow {
                    required property var modelData
                    item: modelData
                    active: modelData.id === AppState.activeWatermarkNameId
                    canDelete: controller.canDeleteNames
                    onSelectRequested: controller.selectName(modelData.id)
                    onMakeDefaultRequested: controller.setDefault(modelData.id)
                    onRenameRequested: view.startRename(modelData)
                    onDeleteRequested: controller.deleteName(modelData.id)
                }
            }

            ListRow {
                objectName: "addRow"
                rowSpacing: 10
                AppTextField {
                    id: nameField
                    objectName: "newNameField"
                    Layout.fillWidth: true
                    placeholderText: "添加水印名称，如：阿禾的店"
                    text: controller.newNameInput
                    onTextChanged: controller.newNameInput = text
                    EnterKey.type: Qt.EnterKeyDone
                    onAccepted: controller.addName()
                }
                AbstractButton {
                    id: addButton
                    objectName: "addButton"
                    enabled: controller.canAddName
                    leftPadding: 14
                    rightPadding: 14
                    topPadding: 6
                    bottomPadding: 6
                    Accessible.name: "添加"
                    Accessible.role: Accessible.Button
                    onClicked: controller.addName()
                    contentItem: StyledText {
                        text: "添加"
                        textStyle: "subheadline"
                        weight: Font.DemiBold
                        color: "white"
                    }
                    background: Rectangle {
                        objectName: "addButtonBackground"
                        radius: 8
                        color: controller.hasNewNameText ? Theme.brandAccent : Qt.rgba(0.5, 0.5, 0.5, 0.4)
                        opacity: addButton.down ? 0.7 : 1
                    }
                }
            }
        }

        ListSection {
            id: styleSection
            objectName: "styleSection"
            header: "默认样式"

            ListRow {
                rowPadding: 8
                SliderRow {
                    objectName: "densitySlider"
                    Layout.fillWidth: true
                    title: "平铺密度"
                    from: 0; to: 100; stepSize: 1
                    value: controller.density
                    valueText: controller.densityText
                    onMoved: controller.density = value
                }
            }
            ListRow {
                rowPadding: 8
                SliderRow {
                    objectName: "titleSizeSlider"
                    Layout.fillWidth: true
                    title: "水印字号"
                    from: 12; to: 40; stepSize: 1
                    value: controller.titleSize
                    valueText: controller.titleSizeText
                    onMoved: controller.titleSize = value
                }
            }
            ListRow {
                rowPadding: 8
                SliderRow {
                    objectName: "opacitySlider"
                    Layout.fillWidth: true
                    title: "不透明度"
                    from: 0.05; to: 0.7; stepSize: 0.01
                    value: controller.opacity
                    valueText: controller.opacityText
                    onMoved: controller.opacity = value
                }
            }
            ListRow {
                rowPadding: 8
                SliderRow {
                    objectName: "angleSlider"
                    Layout.fillWidth: true
                    title: "倾斜角度"
                    from: -45; to: 45; stepSize: 1
                    value: controller.angle
                    valueText: controller.angleText
                    onMoved: controller.angle = value
                }
            }
            ListRow {
                rowPadding: 10
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    StyledText { text: "附加信息"; textStyle: "subheadline" }
                    SegmentedPicker {
                        id: modePicker
                        objectName: "contentModePicker"
                        Layout.fillWidth: true
                        options: ["无", "日期", "日期时间", "自定义"]
                        onActivated: index => controller.contentModeIndex = index
                    }
                    // The picker sets its own index on a tap; the controller stays the source.
                    Binding {
                        target: modePicker
                        property: "currentIndex"
                        value: controller.contentModeIndex
                    }
                }
            }
            ListRow {
                objectName: "customTextRow"
                visible: controller.isCustomMode
                onVisibleChanged: styleSection.markSeparators()
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 34
                    radius: 6
                    color: Theme.secondaryGroupedBackground
                    border.color: Theme.separator
                    border.width: 1
                    AppTextField {
                        objectName: "customTextField"
                        anchors { fill: parent; leftMargin: 8; rightMargin: 8 }
                        placeholderText: "输入自定义附加信息"
                        font.pixelSize: Theme.size("subheadline")
                        text: controller.contentText
                        onTextChanged: controller.contentText = text
                    }
                }
            }
        }
    }

    AlertDialog {
        id: renameAlert
        objectName: "renameNameAlert"
        title: "修改水印名称"
        hasField: true
        placeholder: "新的水印名称"
        confirmText: "保存"
        cancelText: "取消"
        onConfirmed: controller.renameItem(view.editingId, fieldText)
        onClosed: view.editingId = ""
    }
}
