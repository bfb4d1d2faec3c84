import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Quillory
import QuilloryTest

Item {
    id: host
    width: 390
    height: 1400

    Component { id: viewComponent; WatermarkSettingsView { anchors.fill: parent } }

    SignalSpy { id: renameSpy; signalName: "renameRequested" }

    TestCase {
        name: "WatermarkSettingsView"
        when: windowShown

        function init() {
            WatermarkFixture.reset()
            renameSpy.clear()
        }

        function makeView(names) {
            WatermarkFixture.setNames(names)
            return createTemporaryObject(viewComponent, host)
        }

        function test_title() {
            const view = makeView(2)
            compare(view.title, "水印设置")
            compare(findChild(view, "namesSection").header, "水印身份 (2/20)")
            compare(findChild(view, "styleSection").header, "默认样式")
        }

        function test_addButton_data() {
            return [
                { tag: "empty", names: 2, text: "", enabled: false, brand: false },
                { tag: "spaces and tabs", names: 2, text: " \t  ", enabled: false, brand: false },
                { tag: "a name", names: 2, text: " 阿禾 ", enabled: true, brand: true },
                { tag: "19 names", names: 19, text: "阿禾", enabled: true, brand: true },
                { tag: "20 names", names: 20, text: "阿禾", enabled: false, brand: true },
                { tag: "20 names, blank", names: 20, text: " ", enabled: false, brand: false }
            ]
        }
        function test_addButton(data) {
            const view = makeView(data.names)
            const field = findChild(view, "newNameField")
            compare(field.placeholderText, "添加水印名称，如：阿禾的店")
            field.text = data.text
            compare(view.controller.newNameInput, data.text)
            const button = findChild(view, "addButton")
            compare(button.enabled, data.enabled)
            const fill = findChild(view, "addButtonBackground").color
            compare(Qt.colorEqual(fill, Theme.brandAccent), data.brand)
        }

        function rowOf(view, id) { return findChild(view, "nameRow_" + id) }
        function menuTexts(row) {
            const texts = []
            for (let i = 0; i < row.contextMenu.count; ++i)
                texts.push(row.contextMenu.itemAt(i).text)
            return texts
        }

        function test_deleteOfferedWithTwoNames_data() {
            return [
                { tag: "one name", names: 1, offered: false },
                { tag: "two names", names: 2, offered: true }
            ]
        }
        function test_deleteOfferedWithTwoNames(data) {
            const view = makeView(data.names)
            const row = rowOf(view, "1")
            verify(row)
            row.swipe.open(SwipeDelegate.Right)
            tryVerify(() => findChild(row, "renameSwipeAction") !== null)
            compare(findChild(row, "deleteSwipeAction") !== null, data.offered)
            // A tap on an action reaches the row (the swipe delegate takes the press).
            tryCompare(row.swipe, "complete", true)
            renameSpy.target = row
            mouseClick(findChild(row, "renameSwipeAction"))
            tryCompare(renameSpy, "count", 1)

            compare(menuTexts(row), data.offered ? ["改名", "删除"] : ["改名"])
            if (data.offered) {
                const remove = row.contextMenu.itemAt(1)
                verify(Qt.colorEqual(remove.contentItem.color, Theme.red))
            }
        }

        function test_tagsAndCheckmark() {
            const view = makeView(3)
            WatermarkFixture.setActive("2")
            const defaultRow = rowOf(view, "1")
            const activeRow = rowOf(view, "2")
            const plainRow = rowOf(view, "3")

            verify(findChild(defaultRow, "defaultTag").visible)
            verify(!findChild(defaultRow, "setDefaultButton").visible)
            compare(menuTexts(defaultRow), ["改名", "删除"])
            verify(!findChild(defaultRow, "activeCheckmark").visible)
            compare(findChild(defaultRow, "nameText").font.weight, Font.Normal)

            verify(!findChild(activeRow, "defaultTag").visible)
            verify(findChild(activeRow, "setDefaultButton").visible)
            compare(menuTexts(activeRow), ["设为默认", "改名", "删除"])
            verify(findChild(activeRow, "activeCheckmark").visible)
            compare(findChild(activeRow, "nameText").font.weight, Font.DemiBold)

            verify(!findChild(plainRow, "activeCheckmark").visible)
            compare(findChild(plainRow, "nameText").font.weight, Font.Normal)
        }

        // A new list from the service replaces the rows: separators stay
        // between them, and a name that turns semibold is not cut short.
        function test_rowsAfterNewList() {
            const view = makeView(2)
            WatermarkFixture.setNames(3)
            WatermarkFixture.setActive("3")
            tryVerify(() => rowOf(view, "3") !== null)
            for (const id of ["1", "2", "3"])
                tryVerify(() => rowOf(view, id).separatorVisible)
            verify(!findChild(view, "addRow").separatorVisible)
            const text = findChild(rowOf(view, "3"), "nameText")
            compare(text.font.weight, Font.DemiBold)
            compare(text.width, text.implicitWidth)
        }

        function test_customFieldOnlyForCustom_data() {
            return [
                { tag: "none", index: 0, shown: false },
                { tag: "date", index: 1, shown: false },
                { tag: "datetime", index: 2, shown: false },
                { tag: "custom", index: 3, shown: true }
            ]
        }
        function test_customFieldOnlyForCustom(data) {
            const view = makeView(1)
            const picker = findChild(view, "contentModePicker")
            compare(picker.options, ["无", "日期", "日期时间", "自定义"])
            compare(picker.currentIndex, 1) // the default style shows the date
            verify(!findChild(view, "customTextRow").visible)
            picker.activated(data.index)
            compare(view.controller.contentModeIndex, data.index)
            compare(picker.currentIndex, data.index)
            compare(findChild(view, "customTextRow").visible, data.shown)
            compare(findChild(view, "customTextField").placeholderText, "输入自定义附加信息")
        }

        function test_sliderRows() {
            const view = makeView(1)
            const rows = [
                { name: "densitySlider", title: "平铺密度", from: 0, to: 100, text: "55%" },
                { name: "titleSizeSlider", title: "水印字号", from: 12, to: 40, text: "22pt" },
                { name: "opacitySlider", title: "不透明度", from: 0.05, to: 0.7, text: "24%" },
                { name: "angleSlider", title: "倾斜角度", from: -45, to: 45, text: "-24°" }
            ]
            for (const r of rows) {
                const slider = findChild(view, r.name)
                compare(slider.title, r.title)
                fuzzyCompare(slider.from, r.from, 1e-9)
                fuzzyCompare(slider.to, r.to, 1e-9)
                compare(slider.valueText, r.text)
            }
            const density = findChild(view, "densitySlider")
            density.value = 80
            density.moved()
            compare(view.controller.density, 80)
            compare(density.valueText, "80%")
            compare(findChild(view, "sampleOverlay").settings.density, 80) // the sample follows
        }

        // The switch changes only the card's background.
        function test_backgroundSwitch() {
            const view = makeView(1)
            const background = findChild(view, "sampleBackground")
            const overlay = findChild(view, "sampleOverlay")
            verify(Qt.colorEqual(background.color, Theme.darkPreviewCanvas))
            compare(overlay.title, "名1")
            const densityBefore = view.controller.density
            findChild(view, "lightBackgroundButton").clicked()
            verify(!view.controller.previewDarkBg)
            verify(!Qt.colorEqual(background.color, Theme.darkPreviewCanvas))
            compare(view.controller.density, densityBefore)
            findChild(view, "darkBackgroundButton").clicked()
            verify(Qt.colorEqual(background.color, Theme.darkPreviewCanvas))
        }

        // The rename alert opens again the same way after each way of closing it.
        function test_renameAlertReopens() {
            const view = makeView(2)
            const alert = findChild(view, "renameNameAlert")
            compare(alert.title, "修改水印名称")
            compare(alert.placeholder, "新的水印名称")
            for (let i = 0; i < 3; ++i) {
                rowOf(view, "2").renameRequested()
                tryVerify(() => alert.opened)
                compare(alert.fieldText, "名2")
                compare(view.editingId, "2")
                alert.close()
                tryVerify(() => !alert.visible)
                compare(view.editingId, "")
            }
        }
    }
}
