pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// "版本历史": the backend's releases as a timeline, the newest first, the running version and
// mandatory releases marked, each release's notes unfolding on demand; the bar's button runs an
// update check (its pop-up, if any, shows in the window's update layer). A spinner until the first
// answer, then the timeline, or "暂无版本记录" when the backend has none or could not be reached.
// Pushed by the settings screens.
Item {
    id: page

    required property appTheme theme

    ThemeScope.theme: page.theme
    UpdateHistoryViewModel {
        id: history
    }

    Component.onCompleted: history.load()

    ThemedViewModifier {
        anchors.fill: parent
    }

    ThemedNavigationBar {
        id: bar
        width: parent.width
        title: "版本历史"
        showsBack: page.StackView.view !== null && page.StackView.index > 0
        onBackRequested: page.StackView.view.pop()
        trailing: [
            Item {
                width: 36
                height: 36

                BusyIndicator {
                    objectName: "updateCheckSpinner"
                    anchors.fill: parent
                    running: history.isChecking
                    visible: running
                    palette.dark: page.theme.primaryColor
                }
                BarIconButton {
                    objectName: "updateCheckButton"
                    anchors.fill: parent
                    visible: !history.isChecking
                    symbol: "arrow.clockwise"
                    toolTip: "检查更新"
                    tint: page.theme.primaryTextColor
                    onClicked: history.checkForUpdates()
                }
            }
        ]
    }

    Item {
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        BusyIndicator {
            objectName: "updateHistoryLoading"
            anchors.centerIn: parent
            running: history.isLoading
            visible: running
        }
        EmptyStateView {
            objectName: "updateHistoryEmpty"
            anchors.centerIn: parent
            width: parent.width
            visible: !history.isLoading && history.count === 0
            title: "暂无版本记录"
            systemImage: "clock.arrow.circlepath"
        }
        ListView {
            id: list

            objectName: "updateHistoryList"
            anchors.fill: parent
            visible: !history.isLoading && history.count > 0
            model: history
            topMargin: page.theme.look.space.large
            bottomMargin: page.theme.look.space.large
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            delegate: Column {
                id: entry

                required property int index
                required property string versionText
                required property bool isLatest
                required property bool isCurrent
                required property bool isForceUpdate
                required property string dateText
                required property string releaseNotes
                required property bool hasReleaseNotes
                required property bool isExpanded
                required property bool showsConnector

                width: Math.min(list.width, 720) - 32
                x: (list.width - width) / 2

                VersionRow {
                    objectName: "versionRow" + entry.index
                    width: parent.width
                    theme: page.theme
                    versionText: entry.versionText
                    isLatest: entry.isLatest
                    isCurrent: entry.isCurrent
                    isForceUpdate: entry.isForceUpdate
                    dateText: entry.dateText
                    releaseNotes: entry.releaseNotes
                    hasReleaseNotes: entry.hasReleaseNotes
                    isExpanded: entry.isExpanded
                    onToggleRequested: history.toggleExpanded(entry.index)
                }
                TimelineConnector {
                    objectName: "timelineConnector" + entry.index
                    visible: entry.showsConnector
                    width: parent.width
                    theme: page.theme
                }
            }
        }
    }
}
