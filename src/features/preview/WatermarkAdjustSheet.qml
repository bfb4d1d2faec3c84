import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quillory

// "调节水印": the preview's own watermark style, live in the overlay.
// "重置" restores the default style without saving; "保存" saves the style as
// the account's and closes at once; closing by dragging keeps the edit for
// this screen only.
Sheet {
    id: sheet
    property var controller: null
    readonly property var style: controller ? controller.localSettings : null

    detent: "medium"

    bar: SheetBar {
        objectName: "adjustBar"
        title: "调节水印"
        cancelText: "重置"
        confirmText: "保存"
        onCancelled: sheet.controller.resetSettings()
        onConfirmed: {
            sheet.controller.persistSettings()
            sheet.close()
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: form.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: form
            width: parent.width
            topPadding: 12
            spacing: 22

            ListSection {
                header: "水印身份"
                ListRow {
                    rowPadding: 10
                    ListView {
                        id: chips
                        objectName: "identityChips"
                        Layout.fillWidth: true
                        implicitHeight: 32
                        orientation: ListView.Horizontal
                        spacing: 8
                        clip: true
                        boundsBehavior: Flickable.StopAtBounds
                        model: AppState.watermarkNames
                        delegate: Chip {
                            required property var modelData
                            readonly property bool active: modelData.id === AppState.activeWatermarkNameId
                            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                            text: modelData.name
                            capsuleHPadding: 12
                            capsuleVPadding: 7
                            textStyle: "caption"
                            textWeight: active ? Font.DemiBold : Font.Medium
                            textColor: active ? "white" : Theme.label
                            fill: active ? Theme.brandAccent : Theme.tertiaryFill
                            onClicked: sheet.controller.selectWatermarkName(modelData.id)
                        }
                    }
                }
            }

            ListSection {
                header: "实时参数"
                ListRow {
                    rowPadding: 12
                    SliderRow {
                        objectName: "densityRow"
                        Layout.fillWidth: true
                        title: "平铺密度"
                        from: 0; to: 100; stepSize: 1
                        truncate: true
                        valueSuffix: "%"
                        value: sheet.style ? sheet.style.density : 55
                        onMoved: sheet.controller.setDensity(value)
                    }
                }
                ListRow {
                    rowPadding: 12
                    SliderRow {
                        objectName: "opacityRow"
                        Layout.fillWidth: true
                        title: "不透明度"
                        from: 0.05; to: 0.7; stepSize: 0.01
                        valueScale: 100
                        valueSuffix: "%"
                        value: sheet.style ? sheet.style.opacity : 0.24
                        onMoved: sheet.controller.setOpacity(value)
                    }
                }
                ListRow {
                    rowPadding: 12
                    SliderRow {
                        objectName: "titleSizeRow"
                        Layout.fillWidth: true
                        title: "水印字号"
                        from: 12; to: 40; stepSize: 1
                        truncate: true
                        valueSuffix: "pt"
                        value: sheet.style ? sheet.style.titleSize : 22
                        onMoved: sheet.controller.setTitleSize(value)
                    }
                }
                ListRow {
                    rowPadding: 12
                    SliderRow {
                        objectName: "angleRow"
                        Layout.fillWidth: true
                        title: "倾斜角度"
                        from: -45; to: 45; stepSize: 1
                        truncate: true
                        valueSuffix: "°"
                        value: sheet.style ? sheet.style.angle : -24
                        onMoved: sheet.controller.setAngle(value)
                    }
                }
            }
        }
    }
}
