pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// The search tab: the search field, the scope picker (本地, 在线), in the local scope the filter
// picker (歌曲, 专辑, 艺术家) and the history chips, and under them the local or the online results.
// The return key submits: the query joins the history and, online, the catalogue is searched.
Item {
    id: page

    property appTheme theme: ThemeManager.currentTheme

    ThemeScope.theme: theme

    SearchViewModel {
        id: searchModel
    }
    SongRowActions {
        id: rowActions
    }
    // The history is read again each time the tab is shown.
    Component.onCompleted: searchModel.loadHistory()

    KawaiiFloatingDecorations {
        anchors.fill: parent
        count: 4
    }
    Column {
        id: top
        width: parent.width
        spacing: page.theme.look.space.small

        Item {
            width: parent.width
            height: 52

            ThemedText {
                x: 20
                anchors.verticalCenter: parent.verticalCenter
                text: "搜索"
                font.pixelSize: page.theme.look.text.pageTitle
                font.bold: true
            }
        }
        ThemedSearchBar {
            objectName: "searchBar"
            x: 16
            width: parent.width - 32
            placeholder: "搜索歌曲、艺术家、专辑"
            text: searchModel.searchText
            onQueryEdited: text => searchModel.searchText = text
            onSubmitted: searchModel.submit()
        }
        ThemedSegmentedPicker {
            objectName: "scopePicker"
            x: 16
            width: parent.width - 32
            options: searchModel.scopeTitles
            selection: searchModel.scopeTitle
            onSelectionRequested: option => searchModel.selectScopeTitle(option)
        }
        ThemedSegmentedPicker {
            objectName: "filterPicker"
            x: 16
            width: parent.width - 32
            visible: searchModel.searchScope === SearchViewModel.Local
            options: searchModel.filterTitles
            selection: searchModel.filterTitle
            onSelectionRequested: option => searchModel.selectFilterTitle(option)
        }
        BoundListView {
            id: history
            objectName: "searchHistory"
            x: 16
            width: parent.width - 32
            height: 30
            visible: searchModel.searchScope === SearchViewModel.Local && searchModel.searchHistory.length > 0
            orientation: ListView.Horizontal
            spacing: page.theme.look.space.small
            clip: true
            model: searchModel.searchHistory
            footerContent: Item {
                width: 8 + 30
                height: 30

                Rectangle {
                    objectName: "clearHistoryButton"
                    x: 8
                    width: 30
                    height: 30
                    radius: 15
                    color: page.theme.surfaceColor

                    SymbolIcon {
                        anchors.centerIn: parent
                        symbol: "trash"
                        color: page.theme.primaryTextColor
                        size: 13
                    }
                    MouseArea {
                        id: clearArea
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: searchModel.clearHistory()
                    }
                    ThemedToolTip {
                        visible: clearArea.containsMouse
                        text: "清除搜索历史"
                    }
                }
            }
            delegate: Rectangle {
                id: chip
                required property string modelData
                required property int index
                objectName: "historyChip" + index
                width: chipText.implicitWidth + 20
                height: 30
                radius: 15
                color: page.theme.surfaceColor
                border.width: 1
                border.color: ColorOpacity.scaled(page.theme.primaryColor, 0.2)

                Text {
                    id: chipText
                    anchors.centerIn: parent
                    text: chip.modelData
                    textFormat: Text.PlainText
                    color: page.theme.primaryTextColor
                    font.pixelSize: page.theme.look.text.caption
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: searchModel.searchText = chip.modelData
                }
            }
        }
    }
    BoundLoader {
        anchors.top: top.bottom
        anchors.topMargin: page.theme.look.space.small
        anchors.bottom: parent.bottom
        width: parent.width
        sourceComponent: searchModel.searchScope === SearchViewModel.Local ? localContent : onlineContent
    }
    Component {
        id: localContent
        LocalSearchContent {
            search: searchModel
            actions: rowActions
        }
    }
    Component {
        id: onlineContent
        OnlineSearchContent {
            search: searchModel
            actions: rowActions
        }
    }
}
