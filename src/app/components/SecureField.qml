import QtQuick
import QtQuick.Controls.Basic
import Quillory

// A masked text field; `revealed` shows the text as typed.
AppTextField {
    property bool revealed: false

    echoMode: revealed ? TextInput.Normal : TextInput.Password
    passwordCharacter: "•"
    inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
}
