import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quillory

// A compact date picker (date only, zh_CN): the chosen day on a capsule;
// a tap opens year, month and day wheels below it.
AbstractButton {
    id: field
    property date date: new Date()
    signal edited

    readonly property int firstYear: 1970
    function daysIn(year, month) { return new Date(year, month, 0).getDate() }
    function assign(year, month, day) {
        date = new Date(year, month - 1, Math.min(day, daysIn(year, month)))
        edited()
    }

    Accessible.name: "日期 " + label.text
    Accessible.role: Accessible.Button
    leftPadding: 11; rightPadding: 11; topPadding: 6; bottomPadding: 6
    onClicked: wheels.open()

    contentItem: StyledText {
        id: label
        objectName: "dateLabel"
        text: field.date.getFullYear() + "年" + (field.date.getMonth() + 1) + "月" + field.date.getDate() + "日"
    }
    background: Rectangle { radius: 8; color: Theme.tertiaryFill }

    component Wheel: Tumbler {
        property string suffix
        property int base: 0
        Layout.fillWidth: true
        implicitHeight: 160
        visibleItemCount: 5
        wrap: false
        delegate: Component {
            StyledText {
                required property int index
                text: (index + Tumbler.tumbler.base) + Tumbler.tumbler.suffix
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                opacity: 1.0 - Math.abs(Tumbler.displacement) / 3
            }
        }
    }

    Popup {
        id: wheels
        objectName: "dateWheels"
        parent: Overlay.overlay
        modal: true
        anchors.centerIn: parent
        width: 300
        padding: 12
        Overlay.modal: Rectangle { color: Theme.dimming }
        background: Rectangle { radius: 14; color: Theme.elevatedBackground }
        onAboutToShow: {
            year.currentIndex = field.date.getFullYear() - field.firstYear
            month.currentIndex = field.date.getMonth()
            day.currentIndex = field.date.getDate() - 1
            // Show the day at once instead of spinning the wheels to it.
            year.positionViewAtIndex(year.currentIndex, Tumbler.Center)
            month.positionViewAtIndex(month.currentIndex, Tumbler.Center)
            day.positionViewAtIndex(day.currentIndex, Tumbler.Center)
        }
        contentItem: ColumnLayout {
            spacing: 8
            RowLayout {
                Wheel { id: year; suffix: "年"; base: field.firstYear; model: 2100 - field.firstYear + 1 }
                Wheel { id: month; suffix: "月"; base: 1; model: 12 }
                Wheel {
                    id: day
                    suffix: "日"
                    base: 1
                    model: field.daysIn(year.currentIndex + field.firstYear, month.currentIndex + 1)
                }
            }
            AppButton {
                Layout.alignment: Qt.AlignRight
                kind: "borderless"
                textWeight: Font.DemiBold
                text: "完成"
                onClicked: {
                    field.assign(year.currentIndex + field.firstYear, month.currentIndex + 1, day.currentIndex + 1)
                    wheels.close()
                }
            }
        }
    }
}
