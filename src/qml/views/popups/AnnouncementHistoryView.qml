pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// "公告历史": every announcement the backend keeps, newest as the backend orders them, as cards;
// a click opens the announcement in full. A spinner until the first answer, then the list, or
// "暂无公告" when the backend has none or could not be reached. Pushed by the settings screens.
Item {
    id: page

    required property appTheme theme

    ThemeScope.theme: page.theme
    AnnouncementHistoryViewModel {
        id: history
    }

    Component.onCompleted: history.load()

    ThemedViewModifier {
        anchors.fill: parent
    }

    ThemedNavigationBar {
        id: bar
        width: parent.width
        title: "公告历史"
        showsBack: page.StackView.view !== null && page.StackView.index > 0
        onBackRequested: page.StackView.view.pop()
    }

    Item {
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        BusyIndicator {
            objectName: "announcementHistoryLoading"
            anchors.centerIn: parent
            running: history.isLoading
            visible: running
        }
        EmptyStateView {
            objectName: "announcementHistoryEmpty"
            anchors.centerIn: parent
            width: parent.width
            visible: !history.isLoading && history.count === 0
            title: "暂无公告"
            systemImage: "bell.slash"
        }
        ListView {
            id: list

            objectName: "announcementHistoryList"
            anchors.fill: parent
            visible: !history.isLoading && history.count > 0
            model: history
            spacing: page.theme.look.space.medium
            topMargin: page.theme.look.space.large
            bottomMargin: page.theme.look.space.large
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            delegate: AnnouncementCard {
                id: card

                required property int index
                objectName: "announcementHistoryCard" + card.index
                width: Math.min(list.width, 720) - 32
                x: (list.width - width) / 2
                theme: page.theme
                onClicked: {
                    detail.entry = card.entry;
                    detail.open();
                }
            }
        }
    }

    AnnouncementDetailSheet {
        id: detail

        objectName: "announcementDetailSheet"
        theme: page.theme
    }
}
