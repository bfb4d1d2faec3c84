import QtQuick
import QtQuick.Controls.Basic
import Quillory

// A plain text field without a frame, for rows of a card or a form.
TextField {
    id: field
    property bool upperCase: false

    color: Theme.label
    placeholderTextColor: Theme.tertiaryLabel
    selectionColor: Theme.brandBorder
    selectedTextColor: Theme.label
    font.family: Theme.fontFamily
    font.pixelSize: Theme.size("body")
    leftPadding: 0
    rightPadding: 0
    verticalAlignment: TextInput.AlignVCenter
    inputMethodHints: upperCase ? Qt.ImhUppercaseOnly | Qt.ImhNoPredictiveText
                                : Qt.ImhNoPredictiveText
    Accessible.name: placeholderText
    background: Item {}
}
