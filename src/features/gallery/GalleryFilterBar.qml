import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quillory

// Album chips in a sideways-scrolling row and the month menu at its end.
Item {
    id: bar
    property var model: null
    readonly property string month: model ? model.selectedMonth : ""

    implicitHeight: 8 + 28 + 8

    RowLayout {
        anchors { fill: parent; leftMargin: 16; rightMargin: 16; topMargin: 8; bottomMargin: 8 }
        spacing: 8

        ListView {
            id: chips
            objectName: "albumChips"
            Layout.fillWidth: true
            Layout.fillHeight: true
            orientation: ListView.Horizontal
            spacing: 8
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: bar.model ? bar.model.albumChips : []
            delegate: Chip {
                required property var modelData
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                text: modelData.title
                textStyle: "caption"
                textWeight: modelData.selected ? Font.DemiBold : Font.Medium
                textColor: modelData.selected ? "white" : Theme.label
                fill: modelData.selected ? Theme.brandAccent : Theme.tertiaryFill
                capsuleHPadding: 12
                capsuleVPadding: 6
                onClicked: bar.model.selectedAlbum = modelData.value
            }
        }

        AbstractButton {
            id: monthButton
            objectName: "monthMenuButton"
            Accessible.name: monthLabel.text
            Accessible.role: Accessible.ButtonMenu
            leftPadding: 10; rightPadding: 10; topPadding: 6; bottomPadding: 6
            readonly property color tint: bar.month !== "" ? Theme.brandAccent : Theme.secondaryLabel
            onClicked: monthMenu.popup(monthButton, monthButton.width - 250, monthButton.height + 4)
            contentItem: RowLayout {
                spacing: 4
                StyledText {
                    id: monthLabel
                    objectName: "monthLabel"
                    text: bar.month !== "" ? bar.month : "日期"
                    textStyle: "caption"
                    weight: Font.Medium
                    color: monthButton.tint
                }
                Icon { symbol: "chevron.down"; size: Theme.size("caption2"); color: monthButton.tint }
            }
            background: Rectangle {
                radius: height / 2
                color: bar.month !== "" ? Theme.brandSoft : Theme.tertiaryFill
            }
        }
    }

    AppMenu {
        id: monthMenu
        objectName: "monthMenu"
        MenuItem {
            text: "全部日期"
            onTriggered: bar.model.selectedMonth = ""
        }
        Instantiator {
            model: bar.model ? bar.model.availableMonths : []
            delegate: MenuItem {
                required property string modelData
                text: modelData
                icon.source: bar.month === modelData ? Symbols.source("checkmark") : ""
                onTriggered: bar.model.selectedMonth = modelData
            }
            onObjectAdded: (index, object) => monthMenu.insertItem(index + 1, object)
            onObjectRemoved: (index, object) => monthMenu.removeItem(object)
        }
    }
}
