import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quillory

// The profile tab: who is signed in, the space's storage, the entries to
// the team, watermark and account screens, and sign-out.
NavigationPage {
    id: view
    title: "我的"
    largeTitle: true
    property string newSpaceName
    property bool storageExpanded: false
    readonly property var member: AppState.member
    readonly property int pendingRequests: AppState.team ? AppState.team.pendingRequestCount : 0
    readonly property alias controller: controller

    ProfileController {
        id: controller
        appState: AppState
    }

    GroupedList {
        id: list
        anchors.fill: parent
        pullToRefresh: true
        refreshing: AppState.isRefreshing
        onRefreshRequested: controller.refresh()

        ListSection {
            ListRow {
                rowPadding: 15
                rowSpacing: 14
                Rectangle {
                    implicitWidth: 52
                    implicitHeight: 52
                    radius: 26
                    color: Theme.brandSoft
                    StyledText {
                        objectName: "avatarText"
                        anchors.centerIn: parent
                        text: view.member ? view.member.avatarChar : "禾"
                        textStyle: "title2"
                        weight: Font.DemiBold
                        color: Theme.brandAccent
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 3
                    StyledText {
                        objectName: "spaceNameText"
                        Layout.fillWidth: true
                        text: view.member ? view.member.displaySpaceName : "我的照片夹"
                        textStyle: "headline"
                    }
                    StyledText {
                        objectName: "accountText"
                        Layout.fillWidth: true
                        text: "App 账号 " + (view.member ? view.member.displayAccount : "—")
                        textStyle: "footnote"
                        color: Theme.secondaryLabel
                    }
                }
                Chip {
                    objectName: "renameButton"
                    text: "改名称"
                    textWeight: Font.Medium
                    textColor: Theme.label
                    fill: Theme.tertiaryFill
                    capsuleHPadding: 12
                    capsuleVPadding: 6
                    onClicked: {
                        view.newSpaceName = view.member ? view.member.displaySpaceName : ""
                        renameAlert.fieldText = view.newSpaceName
                        renameAlert.open()
                    }
                }
            }
        }

        ListSection {
            StorageCard {
                objectName: "storageCard"
                controller: controller
                photoCount: AppState.photos ? AppState.photos.count : 0
                expanded: view.storageExpanded
                onExpandedChanged: view.storageExpanded = expanded
            }
        }

        ListSection {
            ListRow {
                objectName: "teamRow"
                clickable: true
                separatorInset: 56
                Accessible.name: "团队与共享"
                onClicked: view.StackView.view.push(teamPage)
                IconBadge { symbol: "person.2.fill"; fill: Theme.orange }
                StyledText { text: "团队与共享"; Layout.fillWidth: true }
                CountBadge { objectName: "teamBadge"; count: view.pendingRequests }
                Icon { symbol: "chevron.right"; size: 13; color: Theme.tertiaryLabel }
            }
            ListRow {
                objectName: "watermarkRow"
                clickable: true
                separatorInset: 56
                Accessible.name: "水印设置"
                onClicked: view.StackView.view.push(watermarkPage)
                IconBadge { symbol: "drop.fill"; fill: Theme.brandAccent }
                StyledText { text: "水印设置"; Layout.fillWidth: true }
                StyledText {
                    objectName: "watermarkCount"
                    text: (AppState.watermarkNames ? AppState.watermarkNames.length : 0) + "/20"
                    color: Theme.secondaryLabel
                }
                Icon { symbol: "chevron.right"; size: 13; color: Theme.tertiaryLabel }
            }
            ListRow {
                objectName: "securityRow"
                clickable: true
                separatorInset: 56
                Accessible.name: "账号与安全"
                onClicked: view.StackView.view.push(securityPage)
                IconBadge { symbol: "checkmark.shield.fill"; fill: Theme.indigo }
                StyledText { text: "账号与安全"; Layout.fillWidth: true }
                Icon { symbol: "chevron.right"; size: 13; color: Theme.tertiaryLabel }
            }
        }

        ListSection {
            ListRow {
                clickable: true
                Accessible.name: "退出登录"
                onClicked: logoutConfirm.open()
                StyledText {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: "退出登录"
                    color: Theme.red
                }
            }
        }
    }

    AlertDialog {
        id: renameAlert
        objectName: "renameAlert"
        title: "修改空间名称"
        hasField: true
        placeholder: "例如：阿禾的照片夹"
        confirmText: "保存"
        cancelText: "取消"
        onFieldTextChanged: view.newSpaceName = fieldText
        onConfirmed: controller.renameSpace(view.newSpaceName)
    }

    ConfirmationDialog {
        id: logoutConfirm
        objectName: "logoutConfirm"
        title: "退出登录"
        message: "退出后需要重新使用 App 账号登录。"
        actions: [{ text: "退出登录", destructive: true }]
        onTriggered: controller.logout()
    }

    Component {
        id: securityPage
        AccountSecurityView {}
    }
    Component {
        id: teamPage
        TeamSharingView {}
    }
    Component {
        id: watermarkPage
        WatermarkSettingsView {}
    }
}
