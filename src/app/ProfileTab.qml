import QtQuick
import Quillory

// The profile tab's stack, made when the tab is first shown.
NavigationStack {
    objectName: "profileStack"
    initialItem: ProfileView {}
}
