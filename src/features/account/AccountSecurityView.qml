import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quillory

// Account and security: the account with a copy button, the password and
// its change sheet, the WeChat binding, the biometric switch, the legal
// documents and the version.
NavigationPage {
    id: view
    title: "账号与安全"
    property string legalDoc: ""
    readonly property var member: AppState.member
    readonly property alias controller: controller

    AccountSecurityController {
        id: controller
        appState: AppState
    }

    GroupedList {
        anchors.fill: parent

        ListSection {
            header: "账号与验证"

            ListRow {
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 3
                    StyledText { text: "App 登录账号"; Layout.fillWidth: true }
                    StyledText {
                        objectName: "accountText"
                        text: view.member ? view.member.displayAccount : "—"
                        textStyle: "caption"
                        color: Theme.secondaryLabel
                    }
                }
                Chip {
                    objectName: "copyButton"
                    text: "复制"
                    capsuleHPadding: 12
                    capsuleVPadding: 5
                    onClicked: controller.copyAccount()
                }
            }

            ListRow {
                objectName: "passwordRow"
                clickable: true
                Accessible.name: "登录密码"
                onClicked: passwordSheet.openEmpty()
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 3
                    StyledText { text: "登录密码"; Layout.fillWidth: true }
                    StyledText {
                        objectName: "passwordState"
                        text: view.member && view.member.passwordSet === false ? "未设置" : "已设置"
                        textStyle: "caption"
                        color: Theme.secondaryLabel
                    }
                }
                StyledText { text: "修改"; textStyle: "subheadline"; weight: Font.Medium; color: Theme.brandAccent }
                Icon { symbol: "chevron.right"; size: 12; color: Theme.tertiaryLabel }
            }

            ListRow {
                rowPadding: 13
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 3
                    StyledText { text: "微信绑定"; Layout.fillWidth: true }
                    StyledText {
                        objectName: "wechatState"
                        Layout.fillWidth: true
                        text: view.member && view.member.wechatBound === true
                              ? "已绑定 · 忘记密码请在小程序微信重置"
                              : "未绑定 · 可在微信小程序内绑定微信"
                        textStyle: "caption"
                        color: Theme.secondaryLabel
                    }
                }
            }

            ListRow {
                StyledText { text: "面容 ID 自动登录"; Layout.fillWidth: true }
                AppSwitch {
                    objectName: "biometricSwitch"
                    Accessible.name: "面容 ID 自动登录"
                    checked: AppState.faceIDEnabled
                    onToggled: AppState.faceIDEnabled = checked
                }
            }
        }

        ListSection {
            header: "关于与协议"

            ListRow {
                objectName: "termsRow"
                clickable: true
                Accessible.name: "用户协议"
                onClicked: view.legalDoc = "terms"
                StyledText { text: "用户协议"; Layout.fillWidth: true }
                Icon { symbol: "chevron.right"; size: 12; color: Theme.tertiaryLabel }
            }
            ListRow {
                objectName: "privacyRow"
                clickable: true
                Accessible.name: "隐私政策"
                onClicked: view.legalDoc = "privacy"
                StyledText { text: "隐私政策"; Layout.fillWidth: true }
                Icon { symbol: "chevron.right"; size: 12; color: Theme.tertiaryLabel }
            }
            ListRow {
                StyledText { text: "当前版本"; Layout.fillWidth: true }
                StyledText {
                    objectName: "versionText"
                    text: controller.versionText()
                    color: Theme.secondaryLabel
                }
            }
        }
    }

    ChangePasswordSheet {
        id: passwordSheet
        objectName: "passwordSheet"
        controller: controller
    }

    onLegalDocChanged: if (legalDoc !== "") legalSheet.open()
    LegalDocumentView {
        id: legalSheet
        objectName: "legalSheet"
        docType: view.legalDoc
        onDismissed: view.legalDoc = ""
    }
}
