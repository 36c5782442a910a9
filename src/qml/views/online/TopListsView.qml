pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// The charts of one platform at a time, chosen with the chips; a card opens the chart's songs on
// the stack the list sits in (the search tab's). It draws no bar or background of its own, so it
// can stand in for the search results. The charts and their cache are the online service's; the
// list asks for them each time it comes into view and when the API address changes.
Item {
    id: page

    required property appTheme theme

    ThemeScope.theme: page.theme
    // The stack the chart list was placed in, directly or inside one of its pages.
    function enclosingStack(): StackView {
        for (let item = page; item; item = item.parent) {
            if (item.StackView.view)
                return item.StackView.view;
        }
        return null;
    }

    function openChart(row: int): void {
        const stack = page.enclosingStack();
        if (stack)
            stack.push(detailPage, {theme: Qt.binding(() => page.theme), topList: charts.topListAt(row)});
    }

    TopListsViewModel {
        id: charts
    }
    Component {
        id: detailPage

        TopListDetailView {}
    }
    Component.onCompleted: charts.appear()
    StackView.onActivated: charts.appear()

    PlatformChips {
        id: chips
        width: parent.width
        names: charts.platformNames
        selectedIndex: charts.selectedPlatformIndex
        onChipClicked: index => charts.selectPlatform(index)
    }

    Item {
        anchors.top: chips.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        Column {
            objectName: "topListsLoading"
            anchors.centerIn: parent
            visible: charts.content === TopListsViewModel.Loading
            spacing: page.theme.look.space.large

            BusyIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                running: parent.visible
            }
            ThemedText {
                anchors.horizontalCenter: parent.horizontalCenter
                tone: ThemedText.Tone.Secondary
                text: "加载排行榜..."
                font.pixelSize: page.theme.look.text.caption
            }
        }
        Column {
            objectName: "topListsEmpty"
            anchors.centerIn: parent
            visible: charts.content === TopListsViewModel.Empty
            spacing: page.theme.look.space.medium

            SymbolIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                symbol: "chart.bar.xaxis"
                color: page.theme.secondaryTextColor
                size: 48
            }
            ThemedText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "暂无排行榜"
                font.pixelSize: page.theme.look.text.body
                font.weight: Font.DemiBold
            }
            ThemedText {
                objectName: "topListsEmptyReason"
                anchors.horizontalCenter: parent.horizontalCenter
                width: page.width - 2 * page.theme.look.space.extraWide
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                tone: ThemedText.Tone.Secondary
                text: charts.emptyReason
                font.pixelSize: page.theme.look.text.caption
            }
            Item {
                width: 1
                height: 8
            }
            ThemedButton {
                objectName: "topListsRetryButton"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "重试"
                onClicked: charts.retry()
            }
        }
        ListView {
            id: list
            objectName: "topListsList"
            anchors.fill: parent
            visible: charts.content === TopListsViewModel.Charts
            clip: true
            spacing: page.theme.look.space.small
            bottomMargin: 100
            model: charts.topLists
            ScrollBar.vertical: ScrollBar {}
            delegate: ScaleButton {
                id: entry

                required property int index
                required property string name
                required property string updateFrequency
                required property string platformName
                required property color platformColor

                objectName: "topListCard_" + entry.name
                x: 16
                width: list.width - 32
                focusPolicy: Qt.StrongFocus
                onClicked: page.openChart(entry.index)
                contentItem: TopListRow {
                    name: entry.name
                    updateFrequency: entry.updateFrequency
                    platformName: entry.platformName
                    platformColor: entry.platformColor
                }
            }
        }
    }
}
