import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quillory

// The storage figures of the space: photo count chip, usage, a bar that
// turns red from 90 %, and the upgrade note behind the chip.
ListRow {
    id: card
    property ProfileController controller
    property var storage: AppState.storage
    property int photoCount: 0
    property bool expanded: false
    readonly property real percent: storage ? storage.percent : 0
    readonly property bool alert: percent >= 90

    rowPadding: 15

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            StyledText { text: "空间容量"; textStyle: "subheadline"; weight: Font.DemiBold }
            Item { Layout.fillWidth: true }
            Chip {
                objectName: "storageChip"
                text: card.photoCount + " 张 · 扩容"
                onClicked: card.expanded = !card.expanded
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 4
            StyledText {
                id: usedText
                objectName: "usedText"
                text: card.controller.formatBytes(card.storage ? card.storage.usedBytes : 0)
                textStyle: "title3"
                weight: Font.Bold
                Layout.alignment: Qt.AlignBaseline
            }
            StyledText {
                objectName: "totalText"
                text: "/ " + card.controller.formatBytes(card.storage ? card.storage.totalBytes : 0)
                textStyle: "footnote"
                color: Theme.secondaryLabel
                Layout.alignment: Qt.AlignBaseline
            }
            Item { Layout.fillWidth: true }
            StyledText {
                objectName: "percentText"
                text: "已使用 " + card.controller.percentText(card.percent) + "%"
                textStyle: "caption"
                color: Theme.secondaryLabel
                Layout.alignment: Qt.AlignBaseline
            }
        }

        Rectangle {
            objectName: "usageTrack"
            Layout.fillWidth: true
            implicitHeight: 4
            radius: 2
            color: Theme.tertiaryFill
            Rectangle {
                objectName: "usageBar"
                height: parent.height
                radius: 2
                width: parent.width * Math.max(0, Math.min(100, isNaN(card.percent) ? 0 : card.percent)) / 100
                color: card.alert ? Theme.red : Theme.brandAccent
            }
        }

        ColumnLayout {
            // Opens and closes with the chip in 0.2 s.
            opacity: card.expanded ? 1 : 0
            visible: opacity > 0
            Layout.preferredHeight: card.expanded ? implicitHeight : 0
            clip: true
            Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
            Behavior on Layout.preferredHeight { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
            Layout.fillWidth: true
            spacing: 10
            Rectangle { Layout.fillWidth: true; implicitHeight: 0.5; color: Theme.separator }
            StyledText {
                objectName: "storageNote"
                Layout.fillWidth: true
                text: "容量扩容请前往微信小程序「青檀集 → 我的」完成升级，iOS 端将自动同步最新空间额度。"
                textStyle: "caption"
                color: Theme.secondaryLabel
                wrapMode: Text.Wrap
                elide: Text.ElideNone
            }
        }
    }
}
