import QtQuick
import QtQuick.Controls.Basic
import Quillory

// The bar of a sheet: an inline title, a cancel-position button at the
// leading end and a confirm-position button at the trailing end.
Item {
    id: bar
    property string title
    property string cancelText
    property string confirmText
    property bool confirmEnabled: true
    property bool cancelEnabled: true
    property bool confirmBold: true
    property bool busy: false

    signal cancelled
    signal confirmed

    width: parent ? parent.width : 0
    height: 44

    AppButton {
        objectName: "sheetCancelButton"
        visible: bar.cancelText !== ""
        kind: "borderless"
        textStyle: "body"
        text: bar.cancelText
        enabled: bar.cancelEnabled
        anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
        onClicked: bar.cancelled()
    }
    StyledText {
        anchors.centerIn: parent
        text: bar.title
        textStyle: "headline"
        Accessible.role: Accessible.Heading
    }
    AppButton {
        objectName: "sheetConfirmButton"
        visible: bar.confirmText !== ""
        kind: "borderless"
        textStyle: "body"
        textWeight: bar.confirmBold ? Font.DemiBold : Font.Normal
        text: bar.confirmText
        enabled: bar.confirmEnabled
        busy: bar.busy
        anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
        onClicked: bar.confirmed()
    }
}
