import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quillory

// A date-only picker (zh_CN): year, month and day spin fields. `date` is
// the chosen day at local midnight.
RowLayout {
    id: picker
    property date date: new Date()
    readonly property var locale: Qt.locale("zh_CN")

    signal edited

    spacing: 8
    function daysIn(year, month) { return new Date(year, month, 0).getDate() }
    function assign(year, month, day) {
        const d = Math.min(day, daysIn(year, month))
        date = new Date(year, month - 1, d)
        edited()
    }

    component Field: SpinBox {
        property string suffix
        editable: false
        font.family: Theme.fontFamily
        font.pixelSize: Theme.size("body")
        Accessible.name: suffix
        textFromValue: function(value) { return value + suffix }
        contentItem: StyledText {
            text: parent.textFromValue(parent.value, parent.locale)
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle { radius: 8; color: Theme.tertiaryFill }
    }

    Field {
        suffix: "年"
        from: 1970; to: 2100
        value: picker.date.getFullYear()
        onValueModified: picker.assign(value, picker.date.getMonth() + 1, picker.date.getDate())
    }
    Field {
        suffix: "月"
        from: 1; to: 12
        value: picker.date.getMonth() + 1
        onValueModified: picker.assign(picker.date.getFullYear(), value, picker.date.getDate())
    }
    Field {
        suffix: "日"
        from: 1; to: picker.daysIn(picker.date.getFullYear(), picker.date.getMonth() + 1)
        value: picker.date.getDate()
        onValueModified: picker.assign(picker.date.getFullYear(), picker.date.getMonth() + 1, value)
    }
}
