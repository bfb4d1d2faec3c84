import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Quillory

// The signed-in screen: the gallery and the profile as tabs. The tab bar
// hides while a screen is pushed over either tab's first page. The profile
// tab is made on its first visit (and then kept, with its pushed pages).
Item {
    id: main
    objectName: "mainTabs"
    property int selectedTab: 0
    readonly property int pendingRequests: AppState.team ? AppState.team.pendingRequestCount : 0
    property bool profileVisited: selectedTab === 1
    onSelectedTabChanged: if (selectedTab === 1) profileVisited = true

    StackLayout {
        id: pages
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: tabBar.visible ? tabBar.top : parent.bottom }
        currentIndex: main.selectedTab

        NavigationStack {
            id: galleryStack
            initialItem: GalleryView {}
        }
        Loader {
            id: profileTab
            active: main.profileVisited
            source: "ProfileTab.qml"
        }
    }

    TabBarView {
        id: tabBar
        objectName: "tabBar"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        visible: main.selectedTab === 1 ? !profileTab.item || profileTab.item.atRoot : galleryStack.atRoot
        currentIndex: main.selectedTab
        onCurrentIndexChanged: main.selectedTab = currentIndex
        tabs: [
            { title: "照片库", symbol: "photo.on.rectangle.angled", badge: 0 },
            { title: "我的", symbol: "person.crop.circle", badge: main.pendingRequests }
        ]
    }
}
