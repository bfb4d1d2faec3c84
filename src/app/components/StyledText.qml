import QtQuick
import Quillory

// Text in one of the named text styles; `weight` overrides the style's weight.
Text {
    property string textStyle: "body"
    property int weight: Theme.weight(textStyle)

    color: Theme.label
    font.family: Theme.fontFamily
    font.pixelSize: Theme.size(textStyle)
    font.weight: weight
    elide: Text.ElideRight
}
