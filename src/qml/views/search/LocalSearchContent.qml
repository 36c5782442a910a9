pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// The local results: a placeholder before anything is typed; 没有结果 with 清空搜索 and 去在线搜索
// when nothing of any kind matches; otherwise the section of the chosen kind with its count. A
// song hit plays with the whole library as queue; album and artist hits only inform.
Item {
    id: content

    property appTheme theme: ThemeScope.theme
    required property SearchViewModel search
    required property SongRowActions actions

    EmptyStateView {
        objectName: "searchPlaceholder"
        anchors.fill: parent
        visible: content.search.localState === SearchViewModel.Placeholder
        title: "搜索本地音乐"
        systemImage: "magnifyingglass"
        description: "输入关键词搜索您的音乐库"
    }
    Column {
        anchors.centerIn: parent
        width: parent.width
        visible: content.search.localState === SearchViewModel.NoLocalResults
        spacing: content.theme.look.space.medium

        EmptyStateView {
            objectName: "searchNoResults"
            width: parent.width
            height: 300
            title: "没有结果"
            systemImage: "magnifyingglass"
            description: content.search.noResultsText
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: content.theme.look.space.medium

            ThemedButton {
                objectName: "clearSearchButton"
                text: "清空搜索"
                onClicked: content.search.clearSearch()
            }
            ThemedButton {
                objectName: "searchOnlineButton"
                text: "去在线搜索"
                highlighted: true
                onClicked: content.search.searchOnlineInstead()
            }
        }
    }
    BoundListView {
        id: list
        objectName: "localResults"
        anchors.fill: parent
        visible: content.search.localState === SearchViewModel.LocalResults
        spacing: content.theme.look.space.tight
        reuseItems: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        model: content.search.localFilter === SearchViewModel.Songs ? content.search.localSongs
             : content.search.localFilter === SearchViewModel.Albums ? content.search.localAlbums
             : content.search.localArtists
        headerContent: Item {
            width: list.width
            height: 4 + 20

            ThemedText {
                objectName: "resultSectionTitle"
                x: 16
                y: 4
                tone: ThemedText.Tone.Secondary
                text: content.search.localSectionTitle
                textFormat: Text.PlainText
                font.pixelSize: content.theme.look.text.caption
            }
        }
        footerContent: Item {
            width: list.width
            height: 100
        }
        delegate: BoundLoader {
            followsItemHeight: true
            id: hit
            required property int index
            required property var model
            objectName: "localHit" + index
            width: list.width
            sourceComponent: content.search.localFilter === SearchViewModel.Songs ? songHit : infoHit

            Component {
                id: songHit
                SongRow {
                    x: 8
                    width: hit.width - 16
                    actions: content.actions
                    songId: hit.model.songId
                    title: hit.model.title
                    subtitle: hit.model.detail
                    durationText: hit.model.durationText
                    artworkUrl: hit.model.artworkSource
                    onTapped: content.search.playLocalRow(hit.index)
                    onMenuRequested: position => songMenu.openFor(hit.model.song, position, content)
                }
            }
            Component {
                id: infoHit
                Item {
                    width: hit.width
                    height: 20 + 12

                    Text {
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 24 - trailing.implicitWidth - 8
                        text: hit.model.modelData.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: content.theme.primaryTextColor
                        font.pixelSize: content.theme.look.text.body
                    }
                    Text {
                        id: trailing
                        anchors.right: parent.right
                        anchors.rightMargin: content.theme.look.space.medium
                        anchors.verticalCenter: parent.verticalCenter
                        text: content.search.localFilter === SearchViewModel.Albums ? hit.model.modelData.artist
                                                                                     : hit.model.modelData.songCount + " 首歌"
                        textFormat: Text.PlainText
                        color: content.theme.secondaryTextColor
                        font.pixelSize: content.theme.look.text.caption
                    }
                }
            }
        }
    }
    SongContextMenu {
        id: songMenu
        actions: content.actions
    }
}
