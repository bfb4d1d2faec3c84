import QtQuick
import QtTest
import Quillory
import QuilloryGalleryTest

Item {
    id: host
    width: 390
    height: 844

    Component { id: galleryComponent; GalleryView { anchors.fill: parent } }
    Component { id: uploadComponent; UploadSheet {} }

    function photos(n) {
        const list = []
        for (let i = 1; i <= n; ++i)
            list.push({ id: "p" + i, title: "照片" + String.fromCharCode(64 + i), album: i % 2 ? "旅行" : "",
                        purchaseDate: "2024-0" + (1 + i % 3) + "-1" + i })
        return list
    }

    TestCase {
        name: "GalleryView"
        when: windowShown

        function init() { GalleryFixture.reset() }

        function test_titleWithoutMember() {
            const view = createTemporaryObject(galleryComponent, host)
            compare(view.title, "我的照片夹")
        }

        function test_emptyStates_data() {
            return [
                { tag: "no photos, no filter", count: 0, search: "", album: "", month: "",
                  heading: "暂无照片", reset: false },
                { tag: "search without match", count: 4, search: "不存在", album: "", month: "",
                  heading: "没有匹配的照片", reset: true },
                { tag: "album without match", count: 4, search: "", album: "冰岛", month: "",
                  heading: "没有匹配的照片", reset: true },
                { tag: "month without match", count: 4, search: "", album: "", month: "1999-01",
                  heading: "没有匹配的照片", reset: true },
                { tag: "filter on no photos", count: 0, search: "x", album: "", month: "",
                  heading: "没有匹配的照片", reset: true }
            ]
        }
        function test_emptyStates(data) {
            GalleryFixture.setPhotos(host.photos(data.count))
            const view = createTemporaryObject(galleryComponent, host)
            view.model.searchText = data.search
            view.model.selectedAlbum = data.album
            view.model.selectedMonth = data.month
            verify(findChild(view, "emptyState").visible)
            verify(!findChild(view, "photoGrid").visible)
            compare(findChild(view, "emptyTitle").text, data.heading)
            const reset = findChild(view, "resetFiltersButton")
            compare(reset.visible, data.reset)
            if (!data.reset)
                return
            mouseClick(reset)
            compare(view.model.searchText, "")
            compare(view.model.selectedAlbum, "")
            compare(view.model.selectedMonth, "")
            compare(findChild(view, "searchField").text, "")
            compare(findChild(view, "photoGrid").visible, data.count > 0)
        }

        function test_searchFieldFiltersGrid() {
            GalleryFixture.setPhotos(host.photos(4))
            const view = createTemporaryObject(galleryComponent, host)
            const field = findChild(view, "searchField")
            compare(field.placeholderText, "搜索照片名、分类、备注")
            field.forceActiveFocus()
            keyClick(Qt.Key_C)
            compare(view.model.searchText, "c")
            compare(view.model.count, 1)
            compare(findChild(view, "photoGrid").count, 1)
        }

        function test_monthMenuLabel() {
            GalleryFixture.setPhotos(host.photos(3))
            const view = createTemporaryObject(galleryComponent, host)
            const label = findChild(view, "monthLabel")
            compare(label.text, "日期")
            view.model.selectedMonth = view.model.availableMonths[0]
            compare(label.text, view.model.availableMonths[0])
        }

        function test_manageModeSwitch() {
            GalleryFixture.setPhotos(host.photos(4))
            const view = createTemporaryObject(galleryComponent, host)
            const manage = findChild(view, "manageButton")
            const picker = findChild(view, "pickerButton")
            const grid = findChild(view, "photoGrid")
            compare(manage.text, "管理")
            verify(picker.visible)
            tryVerify(() => !findChild(view, "batchBar").visible)
            tryCompare(grid, "bottomMargin", 24)

            mouseClick(manage)
            compare(manage.text, "完成")
            verify(!picker.visible)
            tryVerify(() => findChild(view, "batchBar").visible)
            tryCompare(grid, "bottomMargin", 84)

            // A tap on a card selects it instead of opening it.
            let opened = 0
            view.previewRequested.connect(() => ++opened)
            waitForRendering(grid)
            const card = grid.itemAtIndex(0)
            mouseClick(card, card.width / 2, 84)
            compare(view.model.selectedCount, 1)
            compare(opened, 0)

            mouseClick(manage)
            compare(manage.text, "管理")
            verify(picker.visible)
            compare(view.model.selectedCount, 0)
            mouseClick(card, card.width / 2, 84)
            compare(opened, 1)
        }

        function test_batchDeleteTexts() {
            GalleryFixture.setPhotos(host.photos(5))
            const view = createTemporaryObject(galleryComponent, host)
            mouseClick(findChild(view, "manageButton"))
            const button = findChild(view, "batchDeleteButton")
            compare(button.text, "删除 (0)")
            verify(!button.enabled)
            view.model.toggleSelected("p1")
            view.model.toggleSelected("p2")
            view.model.toggleSelected("p4")
            compare(button.text, "删除 (3)")
            verify(button.enabled)
            const confirm = findChild(view, "batchConfirm")
            compare(confirm.title, "批量删除")
            compare(confirm.message, "删除后无法恢复。")
            compare(confirm.actions[0].text, "删除选中的 3 张照片")
        }

        function test_selectAllFollowsFilter() {
            GalleryFixture.setPhotos(host.photos(5))
            const view = createTemporaryObject(galleryComponent, host)
            mouseClick(findChild(view, "manageButton"))
            // The bar slides in with the switch; tap it once it is in place.
            tryCompare(findChild(view, "batchBar").anchors, "bottomMargin", 0)
            view.model.selectedAlbum = "旅行"
            const toggle = findChild(view, "selectAllButton")
            compare(toggle.text, "全选")
            mouseClick(toggle)
            compare(view.model.selectedCount, 3)
            compare(toggle.text, "取消全选")
            compare(findChild(view, "batchDeleteButton").text, "删除 (3)")
            mouseClick(toggle)
            compare(view.model.selectedCount, 0)
            compare(toggle.text, "全选")
        }

        function test_singleDeleteMessage() {
            GalleryFixture.setPhotos(host.photos(2))
            const view = createTemporaryObject(galleryComponent, host)
            view.confirmDelete("p2", "照片B")
            const confirm = findChild(view, "deleteConfirm")
            compare(confirm.title, "删除照片")
            compare(confirm.message, "删除后无法恢复，确定删除「照片B」吗？")
            compare(confirm.actions[0].text, "删除")
            confirm.close()
        }

        function test_editSaveEnablement_data() {
            return [
                { tag: "spaces", title: "   ", enabled: false },
                { tag: "spaces and tab", title: " \t ", enabled: false },
                { tag: "empty", title: "", enabled: false },
                { tag: "line break only", title: "\n", enabled: true },
                { tag: "name", title: " 票据 ", enabled: true }
            ]
        }
        function test_editSaveEnablement(data) {
            GalleryFixture.setPhotos(host.photos(1))
            const view = createTemporaryObject(galleryComponent, host)
            view.editPhoto("p1")
            const sheet = findChild(view, "editSheet")
            tryVerify(() => sheet.opened)
            const bar = findChild(view, "editBar")
            verify(bar.confirmEnabled)
            compare(findChild(view, "titleField").text, "照片A")
            sheet.controller.title = data.title
            compare(bar.confirmEnabled, data.enabled)
            sheet.close()
            tryVerify(() => view.editController === null)
        }
    }

    TestCase {
        name: "UploadSheet"
        when: windowShown

        function test_uploadButton_data() {
            return [
                { tag: "no drafts", count: 0, label: "确认上传 (0 张)", enabled: false },
                { tag: "one", count: 1, label: "确认上传 (1 张)", enabled: true },
                { tag: "three", count: 3, label: "确认上传 (3 张)", enabled: true }
            ]
        }
        function test_uploadButton(data) {
            const sheet = createTemporaryObject(uploadComponent, host,
                                                { controller: GalleryFixture.makeUpload(data.count) })
            sheet.open()
            tryVerify(() => sheet.opened)
            const button = findChild(sheet, "uploadButton")
            compare(button.text, data.label)
            compare(button.enabled, data.enabled)
            compare(findChild(sheet, "uploadBar").confirmEnabled, data.enabled)
            sheet.close()
        }

        function test_removeDraftRenumbers() {
            const sheet = createTemporaryObject(uploadComponent, host,
                                                { controller: GalleryFixture.makeUpload(3) })
            sheet.open()
            tryVerify(() => sheet.opened)
            let removes = findChildren(sheet, "removeDraftButton")
            compare(removes.length, 3)
            mouseClick(removes[0])
            compare(findChild(sheet, "uploadButton").text, "确认上传 (2 张)")
            const positions = findChildren(sheet, "draftPosition").map(t => t.text)
            compare(positions, ["第 1 张", "第 2 张"])
            const titles = findChildren(sheet, "draftTitle").map(t => t.text)
            compare(titles, ["照片 2", "照片 3"])
            sheet.close()
        }

        // Qt Quick Test has findChild only; gather every match by objectName.
        function findChildren(root, name) {
            const found = []
            const walk = item => {
                if (!item)
                    return
                if (item.objectName === name)
                    found.push(item)
                const kids = item.children
                let hasContent = false
                for (let i = 0; kids && i < kids.length; ++i) {
                    hasContent = hasContent || kids[i] === item.contentItem
                    walk(kids[i])
                }
                if (item.contentItem && !hasContent)
                    walk(item.contentItem)
            }
            walk(root)
            return found
        }
    }
}
