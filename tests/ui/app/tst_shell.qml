import QtQuick
import QtTest
import Quillory
import QuilloryTest
import "SheetChecks.js" as Sheets

// The shell as a member meets it: restore, sign-in and the tabs; sheets and
// the biometric prompt that open every time; the toast above everything.
Item {
    id: host
    width: 390
    height: 844

    Component { id: rootComponent; RootView { anchors.fill: parent } }
    Component { id: windowComponent; Main {} }
    Component { id: securityComponent; AccountSecurityView { anchors.fill: parent } }

    TestCase {
        name: "Shell"
        when: windowShown

        readonly property string password: "secret-1"

        function init() {
            ScreenFixture.reset()
            ScreenFixture.addAccount("ALICE", password)
        }
        function cleanup() { ScreenFixture.reset() }

        function screenOf(root) { return findChild(root, "rootContent").item }
        function signedInRoot() {
            const root = createTemporaryObject(rootComponent, host)
            tryVerify(() => screenOf(root) && screenOf(root).objectName === "loginView")
            const login = screenOf(root)
            login.controller.account = "alice"
            login.controller.password = password
            mouseClick(findChild(login, "signInButton"))
            tryVerify(() => screenOf(root).objectName === "mainTabs", 5000, AppState.toastMessage)
            return root
        }

        function test_restoreThenSignInThenOut() {
            const root = createTemporaryObject(rootComponent, host)
            // No saved token: the restore ends without a request.
            tryVerify(() => !AppState.isRestoringSession)
            tryCompare(screenOf(root), "objectName", "loginView")
            const login = screenOf(root)
            login.controller.account = "alice"
            login.controller.password = password
            mouseClick(findChild(login, "signInButton"))
            tryVerify(() => screenOf(root).objectName === "mainTabs", 5000)
            compare(screenOf(root).selectedTab, 0)
            screenOf(root).selectedTab = 1
            ScreenFixture.signOut()
            tryVerify(() => screenOf(root).objectName === "loginView")
            // A new sign-in screen: the saved account comes back, the password not.
            tryCompare(findChild(screenOf(root), "accountField"), "text", "ALICE")
            compare(findChild(screenOf(root), "passwordField").text, "")
            mouseClick(findChild(screenOf(root), "signInButton"))
            compare(AppState.isSignedIn, false)
        }

        // The window's first frame shows only the spinner; the shell, and with
        // it the restore, comes once that frame is on screen. A window that
        // never draws gets its shell and restore all the same.
        function test_windowLoadsShellAfterFirstFrame_data() {
            return [{ tag: "shown", visible: true }, { tag: "never drawn", visible: false }]
        }
        function test_windowLoadsShellAfterFirstFrame(data) {
            const window = createTemporaryObject(windowComponent, host, { visible: data.visible })
            const shell = findChild(window.contentItem, "shell")
            verify(!shell.active)
            tryCompare(shell, "status", Loader.Ready, 5000)
            tryVerify(() => screenOf(shell.item) && screenOf(shell.item).objectName === "loginView")
            compare(window.visible, data.visible)
        }

        // Return in the account field moves to the password; Return there signs in.
        function test_returnKeySignsIn() {
            const root = createTemporaryObject(rootComponent, host)
            tryVerify(() => !AppState.isRestoringSession)
            tryCompare(screenOf(root), "objectName", "loginView")
            const account = findChild(screenOf(root), "accountField")
            const passwordField = findChild(screenOf(root), "passwordField")
            account.forceActiveFocus()
            keyClick(Qt.Key_A)
            keyClick(Qt.Key_Return)
            verify(passwordField.activeFocus)
            // Nothing to send yet: Return on an empty password does nothing.
            keyClick(Qt.Key_Return)
            compare(AppState.isSignedIn, false)
            compare(screenOf(root).objectName, "loginView")
            screenOf(root).controller.account = "alice"
            screenOf(root).controller.password = password
            keyClick(Qt.Key_Return)
            tryVerify(() => screenOf(root).objectName === "mainTabs", 5000, AppState.toastMessage)
        }

        function test_biometricSignInTwice() {
            ScreenFixture.saveCredential("saved_app_account", "ALICE")
            ScreenFixture.saveCredential("saved_app_password", password)
            const root = createTemporaryObject(rootComponent, host)
            const prompt = Sheets.find(this, root, "biometricPrompt")
            for (let round = 1; round <= 2; ++round) {
                tryVerify(() => screenOf(root) && screenOf(root).objectName === "loginView")
                const button = findChild(screenOf(root), "biometricButton")
                tryVerify(() => button.visible)

                // Cancelled first: the screen goes idle with the platform's words.
                mouseClick(button)
                tryVerify(() => Sheets.atRest(prompt), 2000, "prompt " + round + " not shown")
                // What the prompt shows (made when it first opens) keeps its margins.
                const confirm = Sheets.find(this, prompt, "biometricConfirmButton")
                const left = confirm.mapToItem(prompt.contentItem, 0, 0).x
                verify(left >= 19 && left + confirm.width <= prompt.contentItem.width - 19,
                       "confirm button at " + left + ", " + confirm.width + " wide")
                mouseClick(Sheets.find(this, prompt, "biometricCancelButton"))
                tryVerify(() => !prompt.visible)
                tryVerify(() => !screenOf(root).controller.isSubmitting)
                verify(AppState.toastMessage !== "")
                verify(!AppState.isSignedIn)

                mouseClick(button)
                tryVerify(() => Sheets.atRest(prompt), 2000, "prompt " + round + " not shown again")
                mouseClick(Sheets.find(this, prompt, "biometricConfirmButton"))
                tryVerify(() => screenOf(root).objectName === "mainTabs", 5000)
                tryVerify(() => !prompt.visible)
                ScreenFixture.signOut()
                tryVerify(() => !AppState.isSignedIn, 5000)
            }
        }

        function test_biometricRefusedWithoutConsent() {
            ScreenFixture.saveCredential("saved_app_account", "ALICE")
            ScreenFixture.saveCredential("saved_app_password", password)
            const root = createTemporaryObject(rootComponent, host)
            tryVerify(() => screenOf(root) && screenOf(root).objectName === "loginView")
            const login = screenOf(root)
            const button = findChild(login, "biometricButton")
            tryVerify(() => button.visible)
            mouseClick(findChild(login, "consentToggle"))
            mouseClick(button)
            compare(AppState.toastMessage, "请先阅读并同意用户协议和隐私政策")
            wait(50)
            verify(!findChild(root, "biometricPrompt").visible)
            verify(!login.controller.isSubmitting)
        }

        function test_toastAboveSheets() {
            const root = createTemporaryObject(rootComponent, host)
            tryVerify(() => screenOf(root) && screenOf(root).objectName === "loginView")
            const legal = Sheets.find(this, screenOf(root), "legalSheet")
            screenOf(root).legalDoc = "terms"
            tryVerify(() => Sheets.atRest(legal))
            ScreenFixture.toast("已保存")
            const overlay = Sheets.find(this, root, "toastOverlay")
            const toast = Sheets.find(this, overlay, "toast")
            tryVerify(() => toast.visible)
            // Both live in the overlay layer; the toast is stacked on top.
            compare(overlay.parent, legal.parent)
            verify(overlay.z > legal.z)
        }

        function test_profileBadgeFollowsRequests() {
            const root = signedInRoot()
            const badges = () => {
                const tabs = findChild(screenOf(root), "tabBar")
                const found = []
                const walk = item => {
                    if (item.objectName.startsWith("tabBadge"))
                        found.push(item)
                    for (let i = 0; i < item.children.length; ++i)
                        walk(item.children[i])
                }
                walk(tabs)
                return found
            }
            compare(badges().length, 2)
            ScreenFixture.setPendingRequests(3)
            tryVerify(() => badges()[1].visible && badges()[1].count === 3)
            verify(!badges()[0].visible)
            ScreenFixture.setPendingRequests(0)
            tryVerify(() => !badges()[1].visible)
        }
    }

    TestCase {
        name: "Sheets"
        when: windowShown

        function init() { ScreenFixture.reset() }

        function closers(withCancel, confirm) {
            const list = { "swipe": sheet => Sheets.swipeDown(this, sheet) }
            if (withCancel)
                list["cancel"] = sheet => mouseClick(Sheets.find(this, sheet, "sheetCancelButton"))
            if (confirm)
                list["confirm"] = confirm
            return list
        }

        function test_legalDocumentOnSignIn() {
            const root = createTemporaryObject(rootComponent, host)
            tryVerify(() => findChild(root, "rootContent").item.objectName === "loginView")
            const login = findChild(root, "rootContent").item
            const legal = Sheets.find(this, login, "legalSheet")
            let doc = 0
            Sheets.cycle(this, legal, () => { login.legalDoc = ++doc % 2 ? "terms" : "privacy" },
                         closers(false, sheet => mouseClick(Sheets.find(this, sheet, "sheetConfirmButton"))))
        }

        function test_legalDocumentInAccount() {
            const view = createTemporaryObject(securityComponent, host)
            waitForRendering(view)
            const legal = Sheets.find(this, view, "legalSheet")
            Sheets.cycle(this, legal, () => mouseClick(Sheets.find(this, view, "termsRow")),
                         closers(false, sheet => mouseClick(Sheets.find(this, sheet, "sheetConfirmButton"))))
        }

        function test_changePassword() {
            const view = createTemporaryObject(securityComponent, host)
            waitForRendering(view)
            const sheet = Sheets.find(this, view, "passwordSheet")
            // The close after a successful change is the controller's signal.
            Sheets.cycle(this, sheet, () => mouseClick(Sheets.find(this, view, "passwordRow")),
                         closers(true, s => s.controller.passwordChangeSucceeded()))
        }

        function test_passwordSaveDisabledWhileChanging() {
            ScreenFixture.addAccount("ALICE", "secret-1")
            ScreenFixture.signIn("alice", "secret-1")
            tryVerify(() => AppState.isSignedIn, 5000, AppState.toastMessage)
            const view = createTemporaryObject(securityComponent, host)
            waitForRendering(view)
            const sheet = Sheets.find(this, view, "passwordSheet")
            mouseClick(Sheets.find(this, view, "passwordRow"))
            tryVerify(() => Sheets.atRest(sheet))
            sheet.currentPassword = "wrong-pass"
            sheet.newPassword = "new-pass-1"
            sheet.confirmPassword = "new-pass-1"
            const save = Sheets.find(this, sheet, "sheetConfirmButton")
            verify(save.enabled)
            mouseClick(save)
            verify(sheet.controller.isChangingPassword)
            verify(!save.enabled)
            tryVerify(() => !sheet.controller.isChangingPassword, 5000)
            // Refused: the sheet stays open with the button usable again.
            verify(save.enabled)
            verify(sheet.visible)
        }
    }
}
