import QtQuick
import QtTest
import Quillory
import QuilloryGalleryTest
import "../app/SheetChecks.js" as Sheets

// The edit and upload sheets open every time, and their date field shows and
// keeps the stored day in whatever time zone the tests run.
Item {
    id: host
    width: 390
    height: 844

    Component { id: galleryComponent; GalleryView { anchors.fill: parent } }
    Component { id: uploadComponent; UploadSheet {} }
    Component { id: pickerComponent; PhotoPickerSheet {} }

    TestCase {
        name: "GallerySheets"
        when: windowShown

        function init() {
            GalleryFixture.reset()
            GalleryFixture.setPhotos([{ id: "p1", title: "年末", album: "旅行", purchaseDate: "2026-12-12" },
                                      { id: "p2", title: "新年", album: "", purchaseDate: "2027-01-01" }])
        }

        function test_editSheetOpensEveryTime() {
            const view = createTemporaryObject(galleryComponent, host)
            const sheet = Sheets.find(this, view, "editSheet")
            let n = 0
            Sheets.cycle(this, sheet, () => view.editPhoto(++n % 2 ? "p1" : "p2"), {
                "cancel": s => mouseClick(Sheets.find(this, s, "sheetCancelButton")),
                "swipe": s => Sheets.swipeDown(this, s),
                // A successful save ends with the controller's close request.
                "saved": s => s.controller.closeRequested()
            })
        }

        function test_uploadSheetOpensEveryTime() {
            const sheet = createTemporaryObject(uploadComponent, host)
            Sheets.cycle(this, sheet, () => { sheet.controller = GalleryFixture.makeUpload(2); sheet.open() }, {
                "cancel": s => mouseClick(Sheets.find(this, s, "sheetCancelButton")),
                "swipe": s => Sheets.swipeDown(this, s),
                "uploaded": s => s.controller.closeRequested()
            })
        }

        function test_dateShownAndKept_data() {
            return [
                { tag: "last day of a year", id: "p1", label: "2026年12月12日", text: "2026-12-12" },
                { tag: "first day of a year", id: "p2", label: "2027年1月1日", text: "2027-01-01" }
            ]
        }
        function test_dateShownAndKept(data) {
            const view = createTemporaryObject(galleryComponent, host)
            view.editPhoto(data.id)
            const sheet = Sheets.find(this, view, "editSheet")
            tryVerify(() => Sheets.atRest(sheet))
            const field = Sheets.find(this, sheet, "datePicker")
            compare(findChild(field, "dateLabel").text, data.label)
            // Opening the wheels and confirming keeps the day.
            mouseClick(field)
            const wheels = Sheets.find(this, field, "dateWheels")
            tryVerify(() => wheels.opened)
            mouseClick(Sheets.find(this, wheels, "dateDoneButton"))
            tryVerify(() => !wheels.visible)
            compare(sheet.controller.details.dateText, data.text)
            compare(findChild(field, "dateLabel").text, data.label)
            sheet.close()
        }

        // One details form in both sheets: "+ 新建" adds and chooses a
        // category, the note reaches the details, and each sheet keeps its
        // own order and texts.
        function test_detailsForm_data() {
            return [
                { tag: "edit", sheet: "edit", dateFirst: false, notePlaceholder: "备注",
                  categoryPlaceholder: "例如：首尔 10 月" },
                { tag: "upload", sheet: "upload", dateFirst: true,
                  notePlaceholder: "店铺名、金额或用途（选填）", categoryPlaceholder: "例如：小票、证件、作品" }
            ]
        }
        function test_detailsForm(data) {
            let sheet
            if (data.sheet === "edit") {
                const view = createTemporaryObject(galleryComponent, host)
                view.editPhoto("p1")
                sheet = Sheets.find(this, view, "editSheet")
            } else {
                sheet = createTemporaryObject(uploadComponent, host, { controller: GalleryFixture.makeUpload(1) })
                sheet.open()
            }
            tryVerify(() => Sheets.atRest(sheet))
            const details = sheet.controller.details
            const form = Sheets.find(this, sheet, "detailsForm")
            const date = Sheets.find(this, form, "datePicker")
            const category = Sheets.find(this, form, "categoryPicker")
            compare(date.mapToItem(form, 0, 0).y < category.mapToItem(form, 0, 0).y, data.dateFirst)
            const note = Sheets.find(this, form, "noteField")
            compare(note.placeholderText, data.notePlaceholder)

            mouseClick(Sheets.find(this, form, "newCategoryButton"))
            const alert = Sheets.find(this, form, "newCategoryAlert")
            tryVerify(() => alert.opened)
            compare(alert.placeholder, data.categoryPlaceholder)
            alert.fieldText = "  证件  "
            alert.confirmed()
            alert.close()
            compare(details.album, "证件")
            verify(details.albumOptions.indexOf("证件") >= 0)
            compare(Sheets.find(this, form, "categoryValue").text, "证件")

            note.text = "午餐"
            compare(details.note, "午餐")
            sheet.close()
            tryVerify(() => !sheet.visible)
        }

        function test_uploadCancelDisabledWhileUploading() {
            const sheet = createTemporaryObject(uploadComponent, host,
                                                { controller: GalleryFixture.makeUpload(1) })
            sheet.open()
            tryVerify(() => Sheets.atRest(sheet))
            const cancel = Sheets.find(this, sheet, "sheetCancelButton")
            verify(cancel.enabled)
            GalleryFixture.signIn()
            sheet.controller.uploadAll()
            verify(sheet.controller.isUploading)
            verify(!cancel.enabled)
            verify(!Sheets.find(this, sheet, "uploadButton").enabled)
            tryVerify(() => !sheet.controller.isUploading, 5000)
            verify(cancel.enabled)
            sheet.close()
        }

        function test_pickerChoosesInTapOrder() {
            const sheet = createTemporaryObject(pickerComponent, host)
            const chosen = []
            sheet.picked.connect(files => { for (const f of files) chosen.push(String(f)) })
            sheet.openEmpty()
            sheet.controller.folder = GalleryFixture.makePictures(3)
            tryVerify(() => Sheets.atRest(sheet))
            const grid = Sheets.find(this, sheet, "pickerGrid")
            tryCompare(grid, "count", 3)
            const add = Sheets.find(this, sheet, "sheetConfirmButton")
            compare(add.text, "添加 (0)")
            verify(!add.enabled)
            grid.forceLayout()
            const cells = []
            for (let i = 0; i < grid.count; ++i)
                cells.push(grid.itemAtIndex(i))
            compare(cells.length, 3)
            mouseClick(cells[2])
            mouseClick(cells[0])
            mouseClick(cells[1])
            mouseClick(cells[1]) // tapped again: given up
            compare(cells[2].order, 1)
            compare(cells[0].order, 2)
            compare(cells[1].order, 0)
            compare(add.text, "添加 (2)")
            mouseClick(add)
            compare(chosen, [String(cells[2].fileUrl), String(cells[0].fileUrl)])
            tryVerify(() => !sheet.visible)
            // Opened again, it starts with nothing chosen.
            sheet.openEmpty()
            tryVerify(() => Sheets.atRest(sheet))
            compare(sheet.controller.selectedCount, 0)
            sheet.close()
        }

        function test_pickerStopsAtTwenty() {
            const sheet = createTemporaryObject(pickerComponent, host)
            const picker = sheet.controller
            for (let i = 1; i <= 20; ++i)
                verify(picker.toggle("file:///p/" + i + ".jpg"))
            verify(picker.full)
            verify(!picker.toggle("file:///p/21.jpg"))
            compare(picker.selectedCount, 20)
            verify(picker.toggle("file:///p/3.jpg"))
            verify(picker.toggle("file:///p/21.jpg"))
            compare(picker.orderOf("file:///p/21.jpg"), 20)
        }
    }
}
