import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quillory

// A titled slider with its value shown at the trailing end: the one slider
// row of every watermark style screen. The value text is the value times
// `valueScale`, rounded (halves away from zero) or, with `truncate`, with its
// fraction dropped, then `valueSuffix`; set `valueText` for any other form.
ColumnLayout {
    id: row
    property string title
    property alias from: slider.from
    property alias to: slider.to
    property alias stepSize: slider.stepSize
    property alias value: slider.value
    property real valueScale: 1
    property bool truncate: false
    property string valueSuffix
    property string valueText: formatValue(slider.value)

    // Sums of binary fractions land just beside whole numbers (0.29 * 100 is
    // 28.999999999999996): a hair's nudge keeps them on the member's number.
    function formatValue(v) {
        const scaled = v * valueScale
        const nudged = scaled + (scaled < 0 ? -1e-9 : 1e-9)
        const whole = truncate ? Math.trunc(nudged)
            : Math.sign(scaled) * Math.floor(Math.abs(scaled) + 0.5 + 1e-9)
        return (whole === 0 ? 0 : whole) + valueSuffix
    }

    signal moved

    spacing: 6
    RowLayout {
        Layout.fillWidth: true
        StyledText { text: row.title; textStyle: "subheadline" }
        Item { Layout.fillWidth: true }
        StyledText {
            objectName: "valueText"
            text: row.valueText
            textStyle: "subheadline"
            weight: Font.DemiBold
            color: Theme.secondaryLabel
        }
    }
    Slider {
        id: slider
        Layout.fillWidth: true
        snapMode: Slider.SnapAlways
        Accessible.name: row.title
        onMoved: row.moved()
        background: Rectangle {
            x: slider.leftPadding
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            width: slider.availableWidth
            height: 4
            radius: 2
            color: Theme.tertiaryFill
            Rectangle {
                width: slider.visualPosition * parent.width
                height: parent.height
                radius: 2
                color: Theme.brandAccent
            }
        }
        handle: Rectangle {
            x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            width: 28
            height: 28
            radius: 14
            color: "white"
            border.color: Qt.rgba(0, 0, 0, 0.08)
        }
    }
}
