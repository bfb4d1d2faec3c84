import QtQuick
import QtQuick.Controls.impl
import Quillory

// A symbol by name, tinted with `color` (like a control's icon.color).
IconImage {
    property string symbol
    property real size: 17

    source: Symbols.source(symbol)
    color: Theme.label
    sourceSize: Qt.size(size, size)
    width: size
    height: size
    fillMode: Image.PreserveAspectFit
}
