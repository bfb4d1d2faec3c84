pragma Singleton
import QtQuick

// The one table from the symbol names the screens use to the embedded
// Bootstrap Icons files.
QtObject {
    readonly property var files: ({
        "photo.on.rectangle.angled": "images",
        "person.crop.circle": "person-circle",
        "eye": "eye",
        "eye.slash": "eye-slash",
        "checkmark.circle.fill": "check-circle-fill",
        "circle": "circle",
        "faceid": "person-bounding-box",
        "chevron.right": "chevron-right",
        "chevron.left": "chevron-left",
        "person.2.fill": "people-fill",
        "drop.fill": "droplet-fill",
        "checkmark.shield.fill": "shield-fill-check",
        "xmark": "x-lg",
        "plus": "plus-lg",
        "trash": "trash",
        "magnifyingglass": "search",
        "ellipsis": "three-dots",
        "square.and.arrow.up": "box-arrow-up",
        "pencil": "pencil",
        "doc.on.doc": "files",
        "checkmark": "check-lg",
        "calendar": "calendar",
        "exclamationmark.circle.fill": "exclamation-circle-fill",
        "plus.circle.fill": "plus-circle-fill",
        "chevron.down": "chevron-down",
        "photo": "image",
        "photo.on.rectangle": "images",
        "xmark.circle.fill": "x-circle-fill",
        "ellipsis.circle": "three-dots",
        "slider.horizontal.3": "sliders",
        "square.and.arrow.down": "download",
        "arrow.up.forward.app": "box-arrow-up-right"
    })

    function source(name) {
        const file = files[name]
        return file ? "qrc:/Quillory/icons/" + file + ".svg" : ""
    }
}
