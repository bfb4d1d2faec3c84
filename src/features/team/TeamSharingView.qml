import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quillory

// Team sharing: the member's own space with its team code, the applications
// waiting for a decision and the members; or, after joining someone else's
// team, that team and the way out of it.
NavigationPage {
    id: view
    objectName: "teamSharingView"
    title: "团队与共享"
    readonly property alias controller: controller
    readonly property bool busy: controller.busy
    // The member whose removal waits for confirmation.
    property var removingMember: null

    TeamSharingController {
        id: controller
        appState: AppState
    }

    Component.onCompleted: controller.refresh()

    // A capsule with a short text: the "创建者" and "已加入" badges, the tags.
    component Capsule: Rectangle {
        property alias text: label.text
        property alias textColor: label.color
        property string textStyle: "caption2"
        property int textWeight: Font.DemiBold
        property real hPadding: 10
        property real vPadding: 4
        implicitWidth: label.implicitWidth + 2 * hPadding
        implicitHeight: label.implicitHeight + 2 * vPadding
        radius: height / 2
        StyledText {
            id: label
            anchors.centerIn: parent
            textStyle: parent.textStyle
            weight: parent.textWeight
            color: Theme.brandAccent
        }
    }

    // A button drawn as a filled shape: the code card's capsules and the
    // decision buttons of an application.
    component FilledButton: AbstractButton {
        id: filled
        property color fill: Theme.brandAccent
        property color textColor: "white"
        property color borderColor: "transparent"
        property int textWeight: Font.DemiBold
        property real cornerRadius: height / 2
        Accessible.name: text
        Accessible.role: Accessible.Button
        contentItem: StyledText {
            text: filled.text
            textStyle: "subheadline"
            weight: filled.textWeight
            color: filled.textColor
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: filled.cornerRadius
            color: filled.fill
            border.width: filled.borderColor.a > 0 ? 1 : 0
            border.color: filled.borderColor
        }
        opacity: !enabled ? 0.4 : (down ? 0.7 : 1)
    }

    // One member: the initial on a circle, the name, the owner or "我" tag,
    // and "移除" where the member may be removed.
    component MemberRow: ListRow {
        id: memberRow
        required property var modelData
        property bool removable: false
        readonly property bool owner: modelData.isOwner
        objectName: "member-" + modelData.id
        rowSpacing: 12
        separatorInset: 62
        Rectangle {
            implicitWidth: 34
            implicitHeight: 34
            radius: 17
            color: memberRow.owner ? Theme.brandSoft : Theme.tertiaryFill
            StyledText {
                anchors.centerIn: parent
                text: memberRow.modelData.initial
                textStyle: "subheadline"
                weight: Font.DemiBold
                color: memberRow.owner ? Theme.brandAccent : Theme.secondaryLabel
            }
        }
        StyledText {
            text: memberRow.modelData.nickname
            weight: memberRow.owner ? Font.DemiBold : Font.Normal
            Layout.maximumWidth: memberRow.width * 0.55
        }
        Rectangle {
            objectName: "memberTag"
            visible: memberRow.owner || memberRow.modelData.isMe
            implicitWidth: tagText.implicitWidth + 12
            implicitHeight: tagText.implicitHeight + 4
            radius: 4
            color: memberRow.owner ? Theme.brandSoft : Theme.tertiaryFill
            StyledText {
                id: tagText
                anchors.centerIn: parent
                text: memberRow.owner ? "主账号" : "我"
                textStyle: "caption2"
                weight: memberRow.owner ? Font.DemiBold : Font.Medium
                color: memberRow.owner ? Theme.brandAccent : Theme.secondaryLabel
            }
        }
        Item { Layout.fillWidth: true }
        AppButton {
            objectName: "removeButton"
            visible: memberRow.removable
            kind: "borderless"
            destructive: true
            textStyle: "subheadline"
            text: "移除"
            onClicked: view.confirmRemoval(memberRow.modelData)
        }
    }

    function confirmRemoval(member) {
        removingMember = member
        removeConfirm.open()
    }

    function openJoinPrompt() {
        controller.joinCode = ""
        joinPrompt.fieldText = ""
        joinPrompt.open()
    }

    GroupedList {
        id: list
        anchors.fill: parent
        pullToRefresh: true
        refreshing: AppState.isRefreshing
        onRefreshRequested: controller.refresh()

        // ---- Own space ----

        ListSection {
            objectName: "codeSection"
            visible: !controller.inExternalTeam
            ListRow {
                rowPadding: 19
                background: Rectangle { radius: 10; color: Theme.brandSoft }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 14
                    RowLayout {
                        Layout.fillWidth: true
                        StyledText {
                            text: "空间团队码"
                            textStyle: "subheadline"
                            weight: Font.Medium
                            color: Theme.brandAccent
                            Layout.fillWidth: true
                        }
                        Capsule { text: "创建者"; color: "white" }
                    }
                    Text {
                        objectName: "teamCodeText"
                        text: controller.formattedTeamCode
                        font.family: "DejaVu Sans Mono"
                        font.pixelSize: 32
                        font.bold: true
                        color: Theme.brandAccent
                    }
                    RowLayout {
                        spacing: 10
                        FilledButton {
                            objectName: "copyCodeButton"
                            text: "复制团队码"
                            leftPadding: 18; rightPadding: 18; topPadding: 8; bottomPadding: 8
                            onClicked: controller.copyTeamCode()
                        }
                        FilledButton {
                            objectName: "resetCodeButton"
                            text: "重置"
                            enabled: !view.busy
                            fill: "white"
                            // The card stays light in both schemes, so its text does too.
                            textColor: "black"
                            borderColor: Theme.brandBorder
                            leftPadding: 18; rightPadding: 18; topPadding: 8; bottomPadding: 8
                            onClicked: resetConfirm.open()
                        }
                    }
                }
            }
        }

        ListSection {
            objectName: "myRequestSection"
            visible: !controller.inExternalTeam && controller.hasMyPendingRequest
            ListRow {
                StyledText {
                    objectName: "myRequestText"
                    text: controller.myPendingRequestText
                    textStyle: "subheadline"
                    weight: Font.Medium
                    Layout.fillWidth: true
                }
                AppButton {
                    objectName: "withdrawButton"
                    kind: "borderless"
                    destructive: true
                    textStyle: "subheadline"
                    textWeight: Font.Medium
                    text: "撤回"
                    enabled: !view.busy
                    onClicked: controller.cancelMyRequest(controller.myPendingRequestId)
                }
            }
        }

        Column {
            objectName: "requestsSection"
            visible: !controller.inExternalTeam && controller.pendingRequests.length > 0
            width: parent ? parent.width : 0
            spacing: 6
            Row {
                x: 36
                spacing: 6
                StyledText {
                    text: "入队申请"
                    textStyle: "footnote"
                    color: Theme.secondaryLabel
                    anchors.verticalCenter: parent.verticalCenter
                }
                CountBadge {
                    objectName: "requestsBadge"
                    count: controller.pendingRequests.length
                    minimumSize: 18
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            ListSection {
                Repeater {
                    model: controller.pendingRequests
                    ListRow {
                        id: requestRow
                        required property var modelData
                        objectName: "request-" + modelData.id
                        rowPadding: 15
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 12
                            RowLayout {
                                spacing: 12
                                Rectangle {
                                    implicitWidth: 38
                                    implicitHeight: 38
                                    radius: 19
                                    color: Qt.rgba(Theme.red.r, Theme.red.g, Theme.red.b, 0.12)
                                    StyledText {
                                        anchors.centerIn: parent
                                        text: requestRow.modelData.avatarChar
                                        textStyle: "subheadline"
                                        weight: Font.DemiBold
                                        color: Theme.red
                                    }
                                }
                                ColumnLayout {
                                    spacing: 2
                                    Layout.fillWidth: true
                                    StyledText {
                                        text: requestRow.modelData.nickname
                                        textStyle: "headline"
                                        Layout.fillWidth: true
                                    }
                                    StyledText {
                                        text: "申请加入空间"
                                        textStyle: "caption"
                                        color: Theme.secondaryLabel
                                    }
                                }
                            }
                            RowLayout {
                                spacing: 10
                                Layout.fillWidth: true
                                FilledButton {
                                    objectName: "rejectButton"
                                    text: "拒绝"
                                    Layout.fillWidth: true
                                    Layout.preferredWidth: 1
                                    implicitHeight: 36
                                    cornerRadius: 10
                                    fill: Theme.tertiaryFill
                                    textColor: Theme.label
                                    textWeight: Font.Medium
                                    enabled: !view.busy
                                    onClicked: controller.rejectRequest(requestRow.modelData.id)
                                }
                                FilledButton {
                                    objectName: "approveButton"
                                    text: "同意加入"
                                    Layout.fillWidth: true
                                    Layout.preferredWidth: 1
                                    implicitHeight: 36
                                    cornerRadius: 10
                                    enabled: !view.busy
                                    onClicked: controller.approveRequest(requestRow.modelData.id)
                                }
                            }
                        }
                    }
                }
            }
        }

        ListSection {
            objectName: "ownMembersSection"
            visible: !controller.inExternalTeam
            header: "空间成员 (" + controller.members.length + ")"
            Repeater {
                model: controller.inExternalTeam ? [] : controller.members
                MemberRow { removable: modelData.canRemove }
            }
        }

        ListSection {
            objectName: "joinSection"
            visible: !controller.inExternalTeam && !controller.hasMyPendingRequest
            ListRow {
                AppButton {
                    objectName: "joinButton"
                    Layout.fillWidth: true
                    kind: "borderless"
                    textStyle: "subheadline"
                    textWeight: Font.DemiBold
                    text: "输入团队码加入他人空间"
                    enabled: !view.busy
                    onClicked: view.openJoinPrompt()
                }
            }
        }

        // ---- Someone else's team ----

        ListSection {
            objectName: "currentTeamSection"
            visible: controller.inExternalTeam
            header: "当前团队"
            ListRow {
                StyledText {
                    objectName: "teamNameText"
                    text: controller.spaceName
                    textStyle: "headline"
                    Layout.fillWidth: true
                }
                Capsule {
                    text: "已加入"
                    textStyle: "caption"
                    color: Theme.brandSoft
                }
            }
        }

        ListSection {
            objectName: "externalMembersSection"
            visible: controller.inExternalTeam
            header: "团队成员 (" + controller.members.length + ")"
            Repeater {
                model: controller.inExternalTeam ? controller.members : []
                MemberRow { removable: false }
            }
        }

        ListSection {
            objectName: "leaveSection"
            visible: controller.inExternalTeam
            ListRow {
                AppButton {
                    objectName: "leaveButton"
                    Layout.fillWidth: true
                    kind: "borderless"
                    destructive: true
                    text: "退出当前团队"
                    enabled: !view.busy
                    onClicked: leaveConfirm.open()
                }
            }
        }
    }

    ConfirmationDialog {
        id: resetConfirm
        objectName: "resetConfirm"
        title: "重置团队码"
        message: "重置后旧团队码将失效，已加入的成员不受影响。"
        actions: [{ text: "重置", destructive: true }]
        onTriggered: controller.resetTeamCode()
    }

    AlertDialog {
        id: joinPrompt
        objectName: "joinPrompt"
        title: "加入他人团队"
        hasField: true
        placeholder: "请输入对方的 6 位团队码"
        confirmText: "下一步"
        cancelText: "取消"
        onFieldTextChanged: {
            // Codes are upper case; letters typed in lower case turn as they come.
            const upper = fieldText.toUpperCase()
            if (upper !== fieldText)
                fieldText = upper
            controller.joinCode = fieldText
        }
        onConfirmed: {
            if (controller.confirmJoinCode())
                joinConfirm.open()
        }
    }

    ConfirmationDialog {
        id: joinConfirm
        objectName: "joinConfirm"
        title: "提交入队申请"
        message: "需对方空间创建者审核通过后才会加入；加入期间将暂时冻结你的个人空间，退出后可恢复。"
        actions: [{ text: "提交申请" }]
        onTriggered: controller.submitJoinTeam(controller.joinCode)
    }

    ConfirmationDialog {
        id: leaveConfirm
        objectName: "leaveConfirm"
        title: "退出当前团队"
        message: controller.leaveMessage
        actions: [{ text: "退出团队", destructive: true }]
        onTriggered: controller.leaveTeam()
    }

    ConfirmationDialog {
        id: removeConfirm
        objectName: "removeConfirm"
        title: "移除成员"
        message: "移除后对方将无法访问当前共享空间。"
        actions: [{ text: "移除「" + (view.removingMember ? view.removingMember.nickname : "") + "」",
                    destructive: true }]
        onTriggered: {
            if (view.removingMember)
                controller.removeMember(view.removingMember.id)
        }
        onClosed: view.removingMember = null
    }
}
