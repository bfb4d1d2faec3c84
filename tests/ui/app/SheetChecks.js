// Shared by the Qt Quick tests of every sheet: a sheet must open, close and
// open again the same way, whichever button or gesture closed it.
.pragma library

// Opened, no longer sliding or dragged, and sitting at the bottom of its window.
function atRest(sheet) {
    return sheet.visible && sheet.opened && sheet.atRest
        && Math.abs(sheet.y - (sheet.parent.height - sheet.height)) < 0.5
}

// Pulls the sheet down by its top strip, far enough to close it.
function swipeDown(test, sheet) {
    const strip = sheet.contentItem
    test.mouseDrag(strip, strip.width / 2, 6, 0, Math.max(200, sheet.height * 0.4))
}

// `closers`: {name: function(sheet)}. Each is tried three times in turn, and
// before every close the sheet must be fully on screen.
function cycle(test, sheet, open, closers) {
    for (let round = 1; round <= 3; ++round) {
        for (const name in closers) {
            open()
            test.tryVerify(() => atRest(sheet), 2000, name + ", round " + round + ": not at rest "
                           + [sheet.visible, sheet.opened, sheet.slideOffset, sheet.dragOffset, sheet.y, sheet.height].join(" "))
            closers[name](sheet)
            test.tryVerify(() => !sheet.visible, 2000, name + ", round " + round + ": still shown")
        }
    }
}

function find(test, root, name) {
    const found = test.findChild(root, name)
    test.verify(found !== null, "no " + name)
    return found
}
