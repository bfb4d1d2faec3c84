import QtQuick
import QtTest
import QtQuick.Controls
import Quillory
import QuilloryPreviewTest

Item {
    id: host
    width: 390
    height: 844

    NavigationStack { id: stack; anchors.fill: parent }
    Component { id: previewComponent; PhotoPreviewView {} }

    function photos(n) {
        const list = []
        for (let i = 1; i <= n; ++i)
            list.push({ id: "p" + i, title: "照片" + i, album: "旅行", purchaseDate: "2025-03-0" + i, note: "" })
        return list
    }

    TestCase {
        name: "PhotoPreviewView"
        when: windowShown

        function init() { PreviewFixture.reset() }
        function cleanup() { stack.clear() }

        function open(list, initial) {
            PreviewFixture.setPhotos(list)
            const view = stack.push(previewComponent, { photoSource: AppState.photos, initialPhotoId: initial },
                                    StackView.Immediate)
            verify(view)
            return view
        }

        function test_title_data() {
            return [
                { tag: "third of four", count: 4, initial: "p3", title: "3 / 4", details: true },
                { tag: "unknown id shows the first", count: 4, initial: "nope", title: "1 / 4", details: true },
                { tag: "no photos", count: 0, initial: "p1", title: "1 / 1", details: false }
            ]
        }
        function test_title(data) {
            const view = open(photos(data.count), data.initial)
            compare(view.title, data.title)
            compare(findChild(view, "details").visible, data.details)
            // The "ellipsis.circle" menu holds its two entries only with a photo.
            compare(findChild(view, "editItem").enabled, data.details)
            compare(findChild(view, "deleteItem").enabled, data.details)
            // Still on that page once the pages are laid out and loading.
            wait(100)
            compare(view.title, data.title)
            if (data.count > 0)
                compare(findChild(view, "pager").currentIndex, view.controller.currentIndex)
        }

        function test_swipingChangesTheTitle() {
            const view = open(photos(3), "p1")
            const pager = findChild(view, "pager")
            for (const expected of ["2 / 3", "3 / 3"]) {
                mouseDrag(pager, 300, 300, -250, 0)
                tryCompare(view, "title", expected)
            }
            compare(findChild(view, "detailTitle").text, "照片3")
            mouseDrag(pager, 100, 300, 250, 0)
            tryCompare(view, "title", "2 / 3")
        }

        function test_details_data() {
            return [
                { tag: "category and date", album: "旅行", date: "2025-03-07", note: "",
                  line: "旅行 · 2025-03-07", noteShown: false },
                { tag: "category alone", album: "旅行", date: "", note: "",
                  line: "旅行", noteShown: false },
                { tag: "no category, a note", album: "", date: "2025-03-07", note: "海边的黄昏",
                  line: "未分类 · 2025-03-07", noteShown: true }
            ]
        }
        function test_details(data) {
            const view = open([{ id: "a", title: "晚霞", album: data.album, purchaseDate: data.date,
                                 note: data.note }], "a")
            compare(findChild(view, "detailTitle").text, "晚霞")
            compare(findChild(view, "detailLine").text, data.line)
            const note = findChild(view, "detailNote")
            compare(note.visible, data.noteShown)
            if (data.noteShown)
                compare(note.text, data.note)
        }

        function test_exportDisablesShareAndSave() {
            const view = open(photos(2), "p1")
            const share = findChild(view, "shareButton")
            const save = findChild(view, "saveButton")
            verify(share.enabled)
            verify(save.enabled)
            mouseClick(save)
            verify(view.controller.isExporting)
            verify(!share.enabled)
            verify(!save.enabled)
            verify(save.busy)
            tryCompare(view.controller, "isExporting", false, 10000)
            verify(share.enabled)
            verify(save.enabled)
            compare(AppState.toastMessage, "水印图已保存到相册")
            compare(PreviewFixture.savedCount() > 0, true)
        }

        function test_valueTexts_data() {
            return [
                { tag: "opacity 0.24", row: "opacityRow", set: "setOpacity", value: 0.24, text: "24%" },
                { tag: "opacity 0.245 rounds up", row: "opacityRow", set: "setOpacity", value: 0.245, text: "25%" },
                { tag: "opacity 0.29", row: "opacityRow", set: "setOpacity", value: 0.29, text: "29%" },
                { tag: "density 55", row: "densityRow", set: "setDensity", value: 55, text: "55%" },
                { tag: "density 55.9 truncated", row: "densityRow", set: "setDensity", value: 55.9, text: "55%" },
                { tag: "title size 22", row: "titleSizeRow", set: "setTitleSize", value: 22, text: "22pt" },
                { tag: "angle -24", row: "angleRow", set: "setAngle", value: -24, text: "-24°" },
                { tag: "angle -24.7 truncated", row: "angleRow", set: "setAngle", value: -24.7, text: "-24°" }
            ]
        }
        function test_valueTexts(data) {
            const view = open(photos(1), "p1")
            view.controller[data.set](data.value)
            const sheet = findChild(view, "adjustSheet")
            sheet.open()
            tryCompare(sheet, "opened", true)
            const row = findChild(sheet.contentItem, data.row)
            verify(row)
            compare(findChild(row, "valueText").text, data.text)
            sheet.close()
            tryCompare(sheet, "visible", false)
        }

        function test_resetShowsTheDefaultStyleUnsaved() {
            const view = open(photos(1), "p1")
            view.controller.setDensity(80)
            const overlay = findChild(findChild(view, "pager"), "pageOverlay")
            compare(overlay.settings.density, 80)
            const sheet = findChild(view, "adjustSheet")
            sheet.open()
            tryCompare(sheet, "opened", true)
            findChild(sheet.contentItem, "adjustBar").cancelled()
            compare(overlay.settings.density, 55)
            verify(sheet.opened)
        }

        // The sheet opens, closes and opens again, whichever way it closed.
        function test_adjustSheetReopens() {
            const view = open(photos(1), "p1")
            const sheet = findChild(view, "adjustSheet")
            for (let i = 0; i < 3; ++i) {
                sheet.open()
                tryCompare(sheet, "opened", true)
                tryVerify(() => sheet.y + sheet.height <= host.height + 1 && sheet.y < host.height * 0.6)
                if (i === 1)
                    findChild(sheet.contentItem, "adjustBar").confirmed()
                else
                    sheet.close()
                tryCompare(sheet, "visible", false)
            }
        }

        function test_pickerShowsTheActiveTitle() {
            const view = open(photos(1), "p1")
            compare(findChild(view, "pickerTitle").text, "青檀")
            const overlay = findChild(findChild(view, "pager"), "pageOverlay")
            compare(overlay.title, "青檀")
        }
    }
}
