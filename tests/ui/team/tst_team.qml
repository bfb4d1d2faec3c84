import QtQuick
import QtTest
import Quillory
import QuilloryTest

Item {
    id: host
    width: 390
    height: 844

    Component { id: teamComponent; TeamSharingView { anchors.fill: parent } }
    Component { id: tabsComponent; MainTabView { anchors.fill: parent } }
    Component { id: profileComponent; ProfileView { anchors.fill: parent } }

    function ownTeam(extra) {
        const team = {
            inExternalTeam: false,
            currentSpace: { id: "10", name: "青檀的照片夹", teamCode: "AB3XY9" },
            members: [
                { id: "1", nickname: "小青", isOwner: true, isMe: true },
                { id: "2", nickname: "阿檀", isOwner: false, isMe: false }
            ],
            pendingRequests: [{ id: "7", nickname: "小禾" }, { id: "8", nickname: "" }]
        }
        return Object.assign(team, extra || {})
    }
    function externalTeam(name) {
        const space = { id: "20", teamCode: "ZZ9ZZ9" }
        if (name !== undefined)
            space.name = name
        return {
            inExternalTeam: true,
            currentSpace: space,
            members: [
                { id: "3", nickname: "大禾", isOwner: true, isMe: false },
                { id: "4", nickname: "小青", isOwner: false, isMe: true },
                { id: "5", nickname: "阿檀", isOwner: false, isMe: false }
            ]
        }
    }

    TestCase {
        name: "TeamSharingView"
        when: windowShown

        function init() { TeamFixture.reset() }

        function show(team) {
            TeamFixture.setTeam(team)
            return createTemporaryObject(teamComponent, host)
        }
        function visibleIn(view, name) { return findChild(view, name).visible }

        function test_ownLayout() {
            const view = show(ownTeam())
            compare(view.title, "团队与共享")
            verify(visibleIn(view, "codeSection"))
            compare(findChild(view, "teamCodeText").text, "AB3 XY9")
            verify(!visibleIn(view, "myRequestSection"))
            verify(visibleIn(view, "requestsSection"))
            compare(findChild(view, "requestsBadge").count, 2)
            compare(findChild(view, "ownMembersSection").header, "空间成员 (2)")
            verify(visibleIn(view, "joinSection"))
            for (const name of ["currentTeamSection", "externalMembersSection", "leaveSection"])
                verify(!visibleIn(view, name), name)
            // "移除" for neither the owner nor the member itself.
            verify(!findChild(findChild(view, "member-1"), "removeButton").visible)
            verify(findChild(findChild(view, "member-2"), "removeButton").visible)
            compare(findChild(findChild(view, "member-1"), "memberTag").visible, true)
            compare(findChild(findChild(view, "member-2"), "memberTag").visible, false)
        }

        function test_requestsSection_data() {
            return [
                { tag: "one", requests: [{ id: "7", nickname: "小禾" }], shown: true },
                { tag: "none", requests: [], shown: false }
            ]
        }
        function test_requestsSection(data) {
            const view = show(ownTeam({ pendingRequests: data.requests }))
            compare(visibleIn(view, "requestsSection"), data.shown)
            if (data.shown)
                compare(findChild(view, "requestsBadge").count, 1)
        }

        function test_ownPendingApplication_data() {
            return [
                { tag: "named", request: { id: "5", tenantName: "大禾的空间" }, text: "等待审核 · 大禾的空间" },
                { tag: "unnamed", request: { id: "5" }, text: "等待审核 · 目标空间" }
            ]
        }
        function test_ownPendingApplication(data) {
            const view = show(ownTeam({ myPendingRequest: data.request }))
            verify(visibleIn(view, "myRequestSection"))
            compare(findChild(view, "myRequestText").text, data.text)
            verify(!visibleIn(view, "joinSection"))
        }

        function test_externalLayout_data() {
            return [
                { tag: "named", name: "大禾的空间", shown: "大禾的空间", inMessage: "大禾的空间" },
                { tag: "unnamed", name: undefined, shown: "共享空间", inMessage: "当前团队" }
            ]
        }
        function test_externalLayout(data) {
            const view = show(externalTeam(data.name))
            for (const name of ["codeSection", "requestsSection", "ownMembersSection", "joinSection"])
                verify(!visibleIn(view, name), name)
            compare(findChild(view, "teamNameText").text, data.shown)
            compare(findChild(view, "externalMembersSection").header, "团队成员 (3)")
            for (const id of ["3", "4", "5"])
                verify(!findChild(findChild(view, "member-" + id), "removeButton").visible, id)
            verify(visibleIn(view, "leaveSection"))
            compare(findChild(view, "leaveConfirm").message,
                    "确定退出「" + data.inMessage + "」？退出后将恢复使用你的个人空间。")
        }

        function test_layoutFollowsTheLatestTeam() {
            const view = show(ownTeam())
            TeamFixture.setTeam(externalTeam("大禾的空间"))
            verify(visibleIn(view, "leaveSection"))
            verify(!visibleIn(view, "codeSection"))
            TeamFixture.setTeam(ownTeam())
            verify(visibleIn(view, "codeSection"))
            verify(!visibleIn(view, "leaveSection"))
        }

        function test_separatorsFollowAChangedList() {
            const view = show(ownTeam({ members: [{ id: "1", nickname: "小青", isOwner: true, isMe: true }] }))
            verify(!findChild(view, "member-1").separatorVisible)
            // A reply adds a member: the rows are built anew.
            TeamFixture.setTeam(ownTeam())
            tryVerify(() => findChild(view, "member-1") && findChild(view, "member-1").separatorVisible)
            verify(!findChild(view, "member-2").separatorVisible)
            TeamFixture.setTeam(ownTeam({ pendingRequests: [{ id: "9", nickname: "阿九" }] }))
            tryVerify(() => findChild(view, "request-9") !== null)
            verify(!findChild(view, "request-9").separatorVisible)
            // Rows built while their section was hidden, shown by a layout switch.
            TeamFixture.setTeam(externalTeam("大禾的空间"))
            tryVerify(() => findChild(view, "member-3") !== null)
            verify(findChild(view, "member-3").separatorVisible)
            verify(findChild(view, "member-4").separatorVisible)
            verify(!findChild(view, "member-5").separatorVisible)
        }

        function test_busyDisablesTheActionsButNotCopyOrRemove() {
            const view = show(ownTeam())
            tryCompare(AppState, "isRefreshing", false)
            findChild(findChild(view, "request-7"), "approveButton").clicked()
            verify(view.busy)
            for (const name of ["resetCodeButton", "joinButton"])
                verify(!findChild(view, name).enabled, name)
            for (const id of ["7", "8"]) {
                verify(!findChild(findChild(view, "request-" + id), "approveButton").enabled)
                verify(!findChild(findChild(view, "request-" + id), "rejectButton").enabled)
            }
            verify(findChild(view, "copyCodeButton").enabled)
            verify(findChild(findChild(view, "member-2"), "removeButton").enabled)
            // The closed port refuses: the action ends with a toast, the list stays.
            tryCompare(view, "busy", false)
            verify(TeamFixture.toast() !== "")
            verify(findChild(view, "resetCodeButton").enabled)
            verify(findChild(view, "request-7") !== null)
        }

        function test_busyDisablesWithdrawAndLeave() {
            const own = show(ownTeam({ myPendingRequest: { id: "5" } }))
            own.controller.resetTeamCode()
            verify(!findChild(own, "withdrawButton").enabled)
            tryCompare(own, "busy", false)
            verify(findChild(own, "withdrawButton").enabled)

            const external = show(externalTeam("大禾的空间"))
            external.controller.leaveTeam()
            verify(!findChild(external, "leaveButton").enabled)
            tryCompare(external, "busy", false)
            verify(findChild(external, "leaveButton").enabled)
        }

        function test_withoutTokenNothingStarts() {
            const view = show(ownTeam())
            TeamFixture.signOut()
            TeamFixture.setTeam(ownTeam())
            const toastBefore = TeamFixture.toast()
            findChild(findChild(view, "request-7"), "approveButton").clicked()
            findChild(findChild(view, "request-7"), "rejectButton").clicked()
            view.controller.leaveTeam()
            view.controller.resetTeamCode()
            verify(!view.busy)
            wait(50)
            compare(TeamFixture.toast(), toastBefore)
        }

        function test_joinFlow_data() {
            return [
                { tag: "lower case with spaces", typed: " ab3xy9 ", code: "AB3XY9", confirms: true },
                { tag: "only spaces", typed: "   ", code: "", confirms: false }
            ]
        }
        function test_joinFlow(data) {
            const view = show(ownTeam({ pendingRequests: [] }))
            const prompt = findChild(view, "joinPrompt")
            const confirm = findChild(view, "joinConfirm")
            findChild(view, "joinButton").clicked()
            tryCompare(prompt, "opened", true)
            compare(prompt.fieldText, "")
            prompt.fieldText = data.typed
            compare(prompt.fieldText, data.typed.toUpperCase())
            prompt.close()
            prompt.confirmed()
            if (data.confirms) {
                compare(view.controller.joinCode, data.code)
                tryCompare(confirm, "opened", true)
                compare(confirm.title, "提交入队申请")
                confirm.close()
            } else {
                compare(TeamFixture.toast(), "请输入团队码")
                verify(!confirm.visible)
            }
        }

        function test_dialogsOpenAgainAfterEveryClose() {
            const view = show(ownTeam())
            const prompt = findChild(view, "joinPrompt")
            const remove = findChild(view, "removeConfirm")
            for (let i = 0; i < 3; ++i) {
                findChild(view, "joinButton").clicked()
                tryCompare(prompt, "opened", true)
                compare(prompt.fieldText, "", "the prompt starts empty every time")
                prompt.fieldText = "x"
                prompt.close()
                tryCompare(prompt, "visible", false)

                findChild(findChild(view, "member-2"), "removeButton").clicked()
                tryCompare(remove, "opened", true)
                compare(remove.actions[0].text, "移除「阿檀」")
                remove.close()
                tryCompare(remove, "visible", false)
                compare(view.removingMember, null)
            }
        }
    }

    TestCase {
        name: "TeamBadges"
        when: windowShown

        function init() { TeamFixture.reset() }

        function test_tabAndRowFollowTheCount() {
            const tabs = createTemporaryObject(tabsComponent, host)
            const profile = createTemporaryObject(profileComponent, host)
            // The tab bar rebuilds its buttons when a badge changes: look again each time.
            const tabBadge = () => findChild(tabs, "tabBadge1")
            const rowBadge = findChild(profile, "teamBadge")
            verify(!tabBadge().visible && !rowBadge.visible)
            TeamFixture.setTeam(ownTeam({ pendingRequestCount: 3 }))
            verify(tabBadge().visible && rowBadge.visible)
            compare(tabBadge().count, 3)
            compare(rowBadge.count, 3)
            compare(findChild(tabs, "tabBadge0").visible, false)
            TeamFixture.setTeam(ownTeam({ pendingRequests: [] }))
            verify(!tabBadge().visible && !rowBadge.visible)
        }

        function test_teamRowPushesTheScreenWithoutTabBar() {
            const tabs = createTemporaryObject(tabsComponent, host)
            tabs.selectedTab = 1
            const bar = findChild(tabs, "tabBar")
            verify(bar.visible)
            findChild(tabs, "teamRow").clicked()
            tryVerify(() => findChild(tabs, "teamSharingView") !== null)
            verify(!bar.visible)
        }
    }
}
