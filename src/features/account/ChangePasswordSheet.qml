import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quillory

// The change-password sheet: current password, the new one twice.
Sheet {
    id: sheet
    required property AccountSecurityController controller
    property alias currentPassword: currentField.text
    property alias newPassword: newField.text
    property alias confirmPassword: confirmField.text
    readonly property bool canSave: controller.canSavePassword(currentPassword, newPassword, confirmPassword)

    detent: "medium"

    function openEmpty() {
        currentField.text = ""
        newField.text = ""
        confirmField.text = ""
        open()
    }

    Connections {
        target: sheet.controller
        function onPasswordChangeSucceeded() { sheet.close() }
    }

    bar: SheetBar {
        title: "修改密码"
        cancelText: "取消"
        confirmText: "保存"
        confirmEnabled: sheet.canSave && !sheet.controller.isChangingPassword
        busy: sheet.controller.isChangingPassword
        onCancelled: sheet.close()
        onConfirmed: sheet.controller.changePassword(sheet.currentPassword, sheet.newPassword)
    }

    GroupedList {
        anchors.fill: parent
        anchors.topMargin: 12
        ListSection {
            header: "修改登录密码"
            ListRow {
                SecureField {
                    id: currentField
                    objectName: "currentField"
                    Layout.fillWidth: true
                    placeholderText: "当前密码"
                }
            }
            ListRow {
                SecureField {
                    id: newField
                    objectName: "newField"
                    Layout.fillWidth: true
                    placeholderText: "新密码（至少 6 位）"
                }
            }
            ListRow {
                SecureField {
                    id: confirmField
                    objectName: "confirmField"
                    Layout.fillWidth: true
                    placeholderText: "确认新密码"
                }
            }
        }
    }
}
