import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quillory

// The bottom tab bar: one button per tab ({title, symbol, badge}), the
// selected one in the tint colour; a badge of 1 or more shows as a count.
Rectangle {
    id: bar
    property var tabs: []
    property int currentIndex: 0
    property real bottomSafeArea: 0

    implicitHeight: 49 + bottomSafeArea
    color: Theme.barBackground

    Rectangle {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 0.5
        color: Theme.separator
    }

    RowLayout {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 49
        spacing: 0
        Repeater {
            model: bar.tabs
            AbstractButton {
                id: tab
                required property var modelData
                required property int index
                readonly property bool selected: bar.currentIndex === index
                Layout.fillWidth: true
                Layout.fillHeight: true
                Accessible.name: modelData.title
                Accessible.role: Accessible.PageTab
                checked: selected
                onClicked: bar.currentIndex = index

                contentItem: Item {
                    Icon {
                        id: tabIcon
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: 6
                        symbol: tab.modelData.symbol
                        size: 24
                        color: tab.selected ? Theme.brandAccent : Theme.secondaryLabel
                    }
                    StyledText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.top: tabIcon.bottom
                        anchors.topMargin: 3
                        text: tab.modelData.title
                        font.pixelSize: 10
                        weight: Font.Medium
                        color: tabIcon.color
                    }
                    CountBadge {
                        objectName: "tabBadge"
                        count: tab.modelData.badge || 0
                        minimumSize: 18
                        x: tabIcon.x + tabIcon.width - 6
                        y: 2
                    }
                }
                background: Item {}
            }
        }
    }
}
