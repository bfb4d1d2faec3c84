import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quillory

// A compact date picker (date only, zh_CN): the chosen day on a capsule;
// a tap opens year, month and day wheels below it. The day travels as
// "yyyy-MM-dd" text and plain numbers: a JavaScript Date would carry a time
// and a time zone, and west of UTC midnight of a day is the day before.
AbstractButton {
    id: field
    property string dateText
    signal picked(int year, int month, int day)

    readonly property int firstYear: 1970
    readonly property var parts: {
        const m = /^(\d{4})-(\d{2})-(\d{2})/.exec(dateText)
        return m ? [Number(m[1]), Number(m[2]), Number(m[3])] : [firstYear, 1, 1]
    }
    readonly property int year: parts[0]
    readonly property int month: parts[1]
    readonly property int day: parts[2]

    function daysIn(year, month) {
        if (month === 2)
            return (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0 ? 29 : 28
        return [4, 6, 9, 11].indexOf(month) >= 0 ? 30 : 31
    }
    function assign(year, month, day) {
        picked(year, month, Math.min(day, daysIn(year, month)))
    }

    Accessible.name: "日期 " + label.text
    Accessible.role: Accessible.Button
    leftPadding: 11; rightPadding: 11; topPadding: 6; bottomPadding: 6
    onClicked: wheels.open()

    contentItem: StyledText {
        id: label
        objectName: "dateLabel"
        text: field.year + "年" + field.month + "月" + field.day + "日"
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
            year.currentIndex = Math.max(0, Math.min(field.year, 2100) - field.firstYear)
            month.currentIndex = field.month - 1
            day.currentIndex = field.day - 1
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
                objectName: "dateDoneButton"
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
