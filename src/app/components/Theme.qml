pragma Singleton
import QtQuick
import Quillory

// Colours, text styles and brand colours of the whole interface. Platform
// colours come in a light and a dark variant and follow Appearance.dark.
QtObject {
    readonly property bool dark: Appearance.dark

    // Platform colours: [light, dark].
    readonly property color systemBackground: dark ? "#000000" : "#FFFFFF"
    readonly property color groupedBackground: dark ? "#000000" : "#F2F2F7"
    readonly property color secondaryGroupedBackground: dark ? "#1C1C1E" : "#FFFFFF"
    readonly property color tertiaryFill: dark ? Qt.rgba(118 / 255, 118 / 255, 128 / 255, 0.24)
                                               : Qt.rgba(118 / 255, 118 / 255, 128 / 255, 0.12)
    readonly property color label: dark ? "#FFFFFF" : "#000000"
    readonly property color secondaryLabel: dark ? Qt.rgba(235 / 255, 235 / 255, 245 / 255, 0.6)
                                                 : Qt.rgba(60 / 255, 60 / 255, 67 / 255, 0.6)
    readonly property color tertiaryLabel: dark ? Qt.rgba(235 / 255, 235 / 255, 245 / 255, 0.3)
                                                : Qt.rgba(60 / 255, 60 / 255, 67 / 255, 0.3)
    readonly property color separator: dark ? Qt.rgba(84 / 255, 84 / 255, 88 / 255, 0.6)
                                            : Qt.rgba(60 / 255, 60 / 255, 67 / 255, 0.29)
    readonly property color red: dark ? "#FF453A" : "#FF3B30"
    readonly property color orange: dark ? "#FF9F0A" : "#FF9500"
    readonly property color indigo: dark ? "#5E5CE6" : "#5856D6"
    // Bars (navigation, tabs) are slightly translucent over the content.
    readonly property color barBackground: dark ? Qt.rgba(0.09, 0.09, 0.09, 0.94)
                                                : Qt.rgba(0.98, 0.98, 0.98, 0.94)
    readonly property color dimming: Qt.rgba(0, 0, 0, dark ? 0.48 : 0.2)
    readonly property color elevatedBackground: dark ? "#2C2C2E" : "#FFFFFF"

    // Brand colours: defined here only; no C++ code draws with them.
    readonly property color brandAccent: "#0E9455"
    readonly property color brandSoft: "#E7F6EE"
    readonly property color brandBorder: "#B6E2CA"
    readonly property color darkPreviewCanvas: "#1C242B"

    // Text styles by name: size in points and weight.
    readonly property string fontFamily: "Noto Sans CJK SC"
    readonly property var textStyles: ({
        "largeTitle": { "size": 34, "weight": Font.Normal },
        "title2": { "size": 22, "weight": Font.Normal },
        "title3": { "size": 20, "weight": Font.Normal },
        "headline": { "size": 17, "weight": Font.DemiBold },
        "body": { "size": 17, "weight": Font.Normal },
        "subheadline": { "size": 15, "weight": Font.Normal },
        "footnote": { "size": 13, "weight": Font.Normal },
        "caption": { "size": 12, "weight": Font.Normal },
        "caption2": { "size": 11, "weight": Font.Normal }
    })

    function size(style) { return textStyles[style].size }
    function weight(style) { return textStyles[style].weight }

    // Motion shared by toasts and sheets.
    readonly property int quick: 200
}
