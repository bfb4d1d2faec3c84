import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quillory

// A screen with a navigation bar: a large title above the content, or an
// inline title centred in the bar; a back button when the page was pushed;
// `leading` and `trailing` hold toolbar items.
Page {
    id: page
    property bool largeTitle: false
    property alias leading: leadingRow.data
    property alias trailing: trailingRow.data
    property bool showsBackButton: StackView.view !== null && StackView.index > 0
    property color backgroundColor: Theme.groupedBackground

    signal backRequested

    function goBack() {
        if (StackView.view)
            StackView.view.pop()
    }

    background: Rectangle { color: page.backgroundColor }

    header: Rectangle {
        implicitHeight: page.largeTitle ? 96 : 44
        color: page.largeTitle ? page.backgroundColor : Theme.barBackground

        Item {
            id: bar
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: 44

            RowLayout {
                id: leadingRow
                anchors { left: parent.left; leftMargin: 8; verticalCenter: parent.verticalCenter }
                spacing: 8
                AbstractButton {
                    id: backButton
                    visible: page.showsBackButton
                    implicitWidth: backContent.implicitWidth + 8
                    implicitHeight: 44
                    Accessible.name: "返回"
                    Accessible.role: Accessible.Button
                    onClicked: { page.backRequested(); page.goBack() }
                    contentItem: Row {
                        id: backContent
                        spacing: 2
                        Icon {
                            symbol: "chevron.left"
                            size: 20
                            color: Theme.brandAccent
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        StyledText {
                            text: "返回"
                            color: Theme.brandAccent
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
            }

            StyledText {
                visible: !page.largeTitle
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width - 2 * Math.max(leadingRow.width, trailingRow.width) - 24)
                horizontalAlignment: Text.AlignHCenter
                text: page.title
                textStyle: "headline"
                Accessible.role: Accessible.Heading
            }

            RowLayout {
                id: trailingRow
                anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
                spacing: 16
            }
        }

        StyledText {
            visible: page.largeTitle
            anchors { left: parent.left; leftMargin: 20; bottom: parent.bottom; bottomMargin: 8 }
            text: page.title
            textStyle: "largeTitle"
            weight: Font.Bold
            Accessible.role: Accessible.Heading
        }

        Rectangle {
            visible: !page.largeTitle
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: 0.5
            color: Theme.separator
        }
    }
}
