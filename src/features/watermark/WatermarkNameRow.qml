import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quillory

// One watermark name: the name (semibold when active) with its "默认" tag,
// "设默认" while it is not the default, and the checkmark when active. Swipe
// left or open the context menu (right click, long press) to rename it or,
// while at least two names exist, to delete it.
ListRow {
    id: row
    required property var item
    property bool active: false
    property bool canDelete: false

    signal selectRequested
    signal makeDefaultRequested
    signal renameRequested
    signal deleteRequested

    readonly property color blue: Theme.dark ? "#0A84FF" : "#007AFF"

    objectName: "nameRow_" + item.id
    rowSpacing: 10
    Accessible.name: item.name

    AbstractButton {
        objectName: "nameButton"
        Accessible.name: row.item.name
        Accessible.role: Accessible.Button
        onClicked: row.selectRequested()
        contentItem: Row {
            spacing: 10
            StyledText {
                objectName: "nameText"
                anchors.verticalCenter: parent.verticalCenter
                // Room is left for the tag, "设默认" and the checkmark.
                width: Math.min(implicitWidth, Math.max(0, row.width - 190))
                text: row.item.name
                weight: row.active ? Font.DemiBold : Font.Normal
            }
            Rectangle {
                objectName: "defaultTag"
                anchors.verticalCenter: parent.verticalCenter
                visible: row.item.isDefault
                width: tagText.implicitWidth + 12
                height: tagText.implicitHeight + 4
                radius: 5
                color: Theme.brandSoft
                StyledText {
                    id: tagText
                    anchors.centerIn: parent
                    text: "默认"
                    textStyle: "caption2"
                    weight: Font.DemiBold
                    color: Theme.brandAccent
                }
            }
        }
        background: Item {}
    }

    Item { Layout.fillWidth: true }

    AbstractButton {
        objectName: "setDefaultButton"
        visible: !row.item.isDefault
        Accessible.name: "设默认"
        Accessible.role: Accessible.Button
        onClicked: row.makeDefaultRequested()
        contentItem: StyledText {
            text: "设默认"
            textStyle: "caption"
            weight: Font.Medium
            color: Theme.brandAccent
            opacity: parent.down ? 0.5 : 1
        }
        background: Item {}
    }

    Icon {
        objectName: "activeCheckmark"
        visible: row.active
        symbol: "checkmark"
        size: Theme.size("footnote")
        color: Theme.brandAccent
    }

    swipeActions: Component {
        Row {
            anchors.right: parent.right
            height: parent.height
            Repeater {
                // "删除" only while another name would be left.
                model: row.canDelete ? [
                    { key: "delete", text: "删除", fill: Theme.red },
                    { key: "rename", text: "改名", fill: row.blue }
                ] : [
                    { key: "rename", text: "改名", fill: row.blue }
                ]
                // The swipe delegate takes the presses on its actions and
                // reports a click through the attached signal.
                Rectangle {
                    id: action
                    required property var modelData
                    objectName: modelData.key + "SwipeAction"
                    width: 74
                    height: parent.height
                    color: modelData.fill
                    opacity: SwipeDelegate.pressed ? 0.8 : 1
                    Accessible.name: modelData.text
                    Accessible.role: Accessible.Button
                    SwipeDelegate.onClicked: {
                        row.swipe.close()
                        if (modelData.key === "delete")
                            row.deleteRequested()
                        else
                            row.renameRequested()
                    }
                    StyledText {
                        anchors.centerIn: parent
                        text: action.modelData.text
                        color: "white"
                    }
                }
            }
        }
    }

    // Only the entries that apply are in the menu: "设为默认" while the name is
    // not the default, "删除" while another name would be left.
    contextMenu: AppMenu {
        id: menu
        objectName: "nameMenu"
        Instantiator {
            model: {
                const entries = []
                if (!row.item.isDefault)
                    entries.push({ key: "default", text: "设为默认" })
                entries.push({ key: "rename", text: "改名" })
                if (row.canDelete)
                    entries.push({ key: "delete", text: "删除" })
                return entries
            }
            delegate: NameMenuItem {
                required property var modelData
                objectName: "menu_" + modelData.key
                text: modelData.text
                destructive: modelData.key === "delete"
                onTriggered: {
                    if (modelData.key === "default")
                        row.makeDefaultRequested()
                    else if (modelData.key === "rename")
                        row.renameRequested()
                    else
                        row.deleteRequested()
                }
            }
            onObjectAdded: (index, object) => menu.insertItem(index, object)
            onObjectRemoved: (index, object) => menu.removeItem(object)
        }
    }

    // A menu entry in the menu's look.
    component NameMenuItem: MenuItem {
        id: entry
        property bool destructive: false
        implicitHeight: 44
        leftPadding: 16
        rightPadding: 16
        Accessible.name: text
        contentItem: StyledText {
            text: entry.text
            color: entry.destructive ? Theme.red : Theme.label
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle { color: entry.highlighted ? Theme.tertiaryFill : "transparent" }
    }
}
