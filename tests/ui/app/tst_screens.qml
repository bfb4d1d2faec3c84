import QtQuick
import QtTest
import Quillory
import QuilloryTest

Item {
    id: host
    width: 390
    height: 844

    Component { id: loginComponent; LoginView { anchors.fill: parent } }
    Component { id: profileComponent; ProfileView { anchors.fill: parent } }
    Component { id: securityComponent; AccountSecurityView { anchors.fill: parent } }
    Component { id: legalComponent; LegalDocumentView {} }

    TestCase {
        name: "LoginView"

        function init() { ScreenFixture.reset() }

        function test_signInEnablement_data() {
            return [
                { tag: "spaces only", account: "   ", password: "pw", enabled: false },
                { tag: "spaces and tabs", account: " \t ", password: "pw", enabled: false },
                // Only spaces and tabs are blank: other white space is content.
                { tag: "line break", account: "\n", password: "pw", enabled: true },
                { tag: "ideographic space", account: "\u3000", password: "pw", enabled: true },
                { tag: "no-break space", account: "\u00a0", password: "pw", enabled: true },
                { tag: "no password", account: "RW1", password: "", enabled: false },
                { tag: "both", account: "RW1", password: "pw", enabled: true }
            ]
        }
        function test_signInEnablement(data) {
            const view = createTemporaryObject(loginComponent, host)
            view.controller.account = data.account
            view.controller.password = data.password
            compare(findChild(view, "signInButton").enabled, data.enabled)
        }

        function test_biometricButtonNeedsSavedPassword() {
            ScreenFixture.saveCredential("saved_app_account", "ALICE")
            const view = createTemporaryObject(loginComponent, host)
            tryCompare(findChild(view, "accountField"), "text", "ALICE")
            verify(!findChild(view, "biometricButton").visible)

            ScreenFixture.saveCredential("saved_app_password", "pw")
            const again = createTemporaryObject(loginComponent, host)
            tryVerify(() => findChild(again, "biometricButton").visible)
            AppState.faceIDEnabled = false
            verify(!findChild(again, "biometricButton").visible)
        }

        function test_eyeTogglesMasking() {
            const view = createTemporaryObject(loginComponent, host)
            const field = findChild(view, "passwordField")
            compare(field.echoMode, TextInput.Password)
            findChild(view, "eyeButton").clicked()
            compare(field.echoMode, TextInput.Normal)
        }
    }

    TestCase {
        name: "ProfileView"

        function init() { ScreenFixture.reset() }

        function test_withoutMember() {
            const view = createTemporaryObject(profileComponent, host)
            compare(findChild(view, "avatarText").text, "禾")
            compare(findChild(view, "spaceNameText").text, "我的照片夹")
            compare(findChild(view, "accountText").text, "App 账号 —")
            verify(!findChild(view, "teamBadge").visible)
            compare(findChild(view, "watermarkCount").text, "0/20")
        }

        function test_storage_data() {
            return [
                { tag: "89.6", percent: 89.6, text: "已使用 90%", red: false, fill: 0.896 },
                { tag: "95", percent: 95, text: "已使用 95%", red: true, fill: 0.95 },
                { tag: "above 100", percent: 130, text: "已使用 130%", red: true, fill: 1 },
                { tag: "below 0", percent: -5, text: "已使用 -5%", red: false, fill: 0 }
            ]
        }
        function test_storage(data) {
            ScreenFixture.setStorage(data.percent, 1536)
            const view = createTemporaryObject(profileComponent, host)
            compare(findChild(view, "percentText").text, data.text)
            compare(findChild(view, "usedText").text, "2 KB")
            const bar = findChild(view, "usageBar")
            compare(Qt.colorEqual(bar.color, Theme.red), data.red)
            fuzzyCompare(bar.width / findChild(view, "usageTrack").width, data.fill, 0.01)
        }

        function test_pendingBadge() {
            ScreenFixture.setPendingRequests(3)
            const view = createTemporaryObject(profileComponent, host)
            const badge = findChild(view, "teamBadge")
            verify(badge.visible)
            compare(badge.count, 3)
        }

        function test_chipExpandsNote() {
            const view = createTemporaryObject(profileComponent, host)
            const note = findChild(view, "storageNote")
            verify(!note.visible)
            findChild(view, "storageChip").clicked()
            tryVerify(() => note.visible && note.parent.opacity === 1)
        }
    }

    TestCase {
        name: "AccountSecurityView"

        function init() { ScreenFixture.reset() }

        function test_texts_data() {
            return [
                { tag: "no member", member: false, passwordSet: undefined, wechat: false,
                  account: "—", password: "已设置", wechatText: "未绑定 · 可在微信小程序内绑定微信" },
                { tag: "password not set", member: true, passwordSet: false, wechat: true,
                  account: "RW7", password: "未设置", wechatText: "已绑定 · 忘记密码请在小程序微信重置" },
                { tag: "password field missing", member: true, passwordSet: undefined, wechat: false,
                  account: "RW7", password: "已设置", wechatText: "未绑定 · 可在微信小程序内绑定微信" }
            ]
        }
        function test_texts(data) {
            if (data.member)
                ScreenFixture.setMember("RW7", data.passwordSet, data.wechat)
            const view = createTemporaryObject(securityComponent, host)
            compare(findChild(view, "accountText").text, data.account)
            compare(findChild(view, "passwordState").text, data.password)
            compare(findChild(view, "wechatState").text, data.wechatText)
            compare(findChild(view, "versionText").text, "v1.0.0")
        }

        function test_switchFollowsPreference() {
            const view = createTemporaryObject(securityComponent, host)
            const toggle = findChild(view, "biometricSwitch")
            verify(toggle.checked)
            toggle.toggle()
            toggle.toggled()
            verify(!AppState.faceIDEnabled)
        }

        function test_copyWithoutMemberShowsNothing() {
            const view = createTemporaryObject(securityComponent, host)
            findChild(view, "copyButton").clicked()
            compare(AppState.toastMessage, "")
        }
    }

    TestCase {
        name: "LegalDocumentView"

        function test_documents_data() {
            return [
                { tag: "terms", first: "欢迎使用青檀集（iOS 版）。\n\n1. 服务内容", last: "不得上传侵权或违法内容。" },
                { tag: "privacy", first: "青檀集重视您的个人隐私与照片数据安全。\n\n1. 数据存储", last: "生物特征数据不会离开您的设备。" }
            ]
        }
        function test_documents(data) {
            const sheet = createTemporaryObject(legalComponent, host, { docType: data.tag })
            const text = LegalDocuments.text(data.tag)
            verify(text.startsWith(data.first))
            verify(text.endsWith(data.last))
            compare(LegalDocuments.title(data.tag), data.tag === "terms" ? "用户协议" : "隐私政策")
            verify(sheet !== null)
        }
    }
}
