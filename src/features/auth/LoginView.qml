import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quillory

// The sign-in screen: account and password, or the biometric check once a
// password sign-in has saved the credentials on this device.
Rectangle {
    id: view
    objectName: "loginView"
    property bool showPassword: false
    property string legalDoc: ""
    property real bottomSafeArea: 0
    readonly property alias controller: controller

    color: Theme.groupedBackground

    LoginController {
        id: controller
        appState: AppState
    }

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight)
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            width: parent.width
            height: Math.max(view.height, implicitHeight)
            spacing: 0

            Item { Layout.fillHeight: true; Layout.minimumHeight: 36 }

            // Brand block
            Item {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 84
                implicitHeight: 84
                // A soft shadow: black at 0.08, 10 points of blur, 4 points down.
                Repeater {
                    model: 5
                    Rectangle {
                        required property int index
                        x: -index * 2
                        y: 4 - index * 2
                        width: 84 + index * 4
                        height: 84 + index * 4
                        radius: 20 + index * 2
                        color: Qt.rgba(0, 0, 0, 0.08 / 5)
                    }
                }
                // The logo clipped to a rounded square of radius 20 (an item's
                // clip is rectangular, so the canvas cuts the corners).
                Canvas {
                    id: logo
                    objectName: "brandLogo"
                    anchors.fill: parent
                    readonly property url source: "qrc:/Quillory/assets/BrandLogo.svg"
                    readonly property real cornerRadius: 20
                    Accessible.name: "青檀集标志"
                    Accessible.role: Accessible.Graphic
                    Component.onCompleted: loadImage(source)
                    onImageLoaded: requestPaint()
                    onPaint: {
                        const ctx = getContext("2d")
                        ctx.reset()
                        ctx.beginPath()
                        ctx.roundedRect(0, 0, width, height, cornerRadius, cornerRadius)
                        ctx.closePath()
                        ctx.clip()
                        ctx.fillStyle = Theme.brandAccent
                        ctx.fillRect(0, 0, width, height)
                        if (isImageLoaded(source))
                            ctx.drawImage(source, 0, 0, width, height)
                    }
                }
            }
            StyledText {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 14
                Layout.bottomMargin: 32
                text: "青檀集"
                textStyle: "title2"
                weight: Font.Bold
            }

            // Credentials card
            Rectangle {
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                implicitHeight: card.implicitHeight
                radius: 12
                color: Theme.secondaryGroupedBackground

                ColumnLayout {
                    id: card
                    width: parent.width
                    spacing: 0
                    RowLayout {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 50
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                        spacing: 12
                        StyledText { text: "App 账号"; Layout.preferredWidth: 72 }
                        AppTextField {
                            id: accountField
                            objectName: "accountField"
                            Layout.fillWidth: true
                            placeholderText: "RW..."
                            upperCase: true
                            text: controller.account
                            Accessible.name: "App 账号"
                            // Every character in upper case as it is typed.
                            onTextEdited: {
                                const upper = text.toUpperCase()
                                if (upper !== text) {
                                    const pos = cursorPosition
                                    text = upper
                                    cursorPosition = pos
                                }
                                controller.account = text
                            }
                            // Return moves on to the password, as a phone's "next" key does.
                            onAccepted: passwordField.forceActiveFocus()
                        }
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.leftMargin: 16
                        implicitHeight: 0.5
                        color: Theme.separator
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 50
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                        spacing: 12
                        StyledText { text: "登录密码"; Layout.preferredWidth: 72 }
                        SecureField {
                            id: passwordField
                            objectName: "passwordField"
                            Layout.fillWidth: true
                            placeholderText: "输入登录密码"
                            revealed: view.showPassword
                            text: controller.password
                            Accessible.name: "登录密码"
                            onTextEdited: controller.password = text
                            // Return signs in when the button would.
                            onAccepted: if (controller.canSubmit) controller.submitLogin()
                        }
                        AbstractButton {
                            objectName: "eyeButton"
                            implicitWidth: 28
                            implicitHeight: 44
                            Accessible.name: view.showPassword ? "隐藏密码" : "显示密码"
                            Accessible.role: Accessible.Button
                            onClicked: view.showPassword = !view.showPassword
                            contentItem: Icon {
                                symbol: view.showPassword ? "eye.slash" : "eye"
                                color: Theme.secondaryLabel
                                size: 18
                            }
                        }
                    }
                }
            }

            AppButton {
                id: signInButton
                objectName: "signInButton"
                Layout.fillWidth: true
                Layout.topMargin: 20
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Layout.preferredHeight: 50
                text: "登录"
                textStyle: "headline"
                busy: controller.isSubmitting
                enabled: controller.canSubmit
                Accessible.name: "登录"
                onClicked: controller.submitLogin()
            }

            AppButton {
                id: biometricButton
                objectName: "biometricButton"
                visible: controller.showsBiometricLogin
                Layout.fillWidth: true
                Layout.topMargin: 12
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Layout.preferredHeight: 46
                kind: "bordered"
                symbol: "faceid"
                text: "面容 ID 登录"
                textStyle: "subheadline"
                textWeight: Font.DemiBold
                enabled: !controller.isSubmitting
                onClicked: controller.submitBiometricLogin()
            }

            StyledText {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 16
                text: "账号在小程序「我的 → 账号与安全」查看"
                textStyle: "footnote"
                color: Theme.secondaryLabel
            }

            Item { Layout.fillHeight: true; Layout.minimumHeight: 12 }

            // Consent line
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                Layout.bottomMargin: 20 + view.bottomSafeArea
                spacing: 6
                AbstractButton {
                    objectName: "consentToggle"
                    implicitWidth: 22
                    implicitHeight: 28
                    Accessible.name: controller.agreed ? "已同意" : "未同意"
                    Accessible.role: Accessible.CheckBox
                    checkable: true
                    checked: controller.agreed
                    onClicked: controller.agreed = !controller.agreed
                    contentItem: Icon {
                        symbol: controller.agreed ? "checkmark.circle.fill" : "circle"
                        color: controller.agreed ? Theme.brandAccent : Theme.secondaryLabel
                        size: 16
                    }
                }
                StyledText { text: "已阅读并同意"; textStyle: "caption"; color: Theme.secondaryLabel }
                AppButton {
                    kind: "borderless"
                    textStyle: "caption"
                    text: "《用户协议》"
                    implicitHeight: 28
                    onClicked: view.legalDoc = "terms"
                }
                StyledText { text: "和"; textStyle: "caption"; color: Theme.secondaryLabel }
                AppButton {
                    kind: "borderless"
                    textStyle: "caption"
                    text: "《隐私政策》"
                    implicitHeight: 28
                    onClicked: view.legalDoc = "privacy"
                }
            }
        }
    }

    onLegalDocChanged: if (legalDoc !== "") legalSheet.open()
    LegalDocumentView {
        id: legalSheet
        objectName: "legalSheet"
        docType: view.legalDoc
        onDismissed: view.legalDoc = ""
    }
}
