pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// One chart's songs by rank: the header with the platform's tile and badge, "播放全部 (N)", the
// selection bar while selecting, and the rows (rank, or a selection mark while selecting, then the
// song). A row plays the chart from that song, or toggles it while selecting; the selection goes to
// an online playlist through the picker. The chart is asked for each time the page comes into view.
// Pushed onto a stack; its back button pops it.
Item {
    id: page

    required property appTheme theme
    ThemeScope.theme: page.theme
    // The chart (a TopList, as TopListsViewModel.topListAt gives it).
    required property var topList

    TopListDetailViewModel {
        id: detail
        topList: page.topList
    }
    StackView.onActivated: detail.appear()
    // Shown outside a stack (a test, the gallery), it has no activation to wait for. A stack
    // tells the page it holds it only after the page is complete, so the check waits a turn.
    Timer {
        running: true
        interval: 0
        onTriggered: {
            if (!page.StackView.view)
                detail.appear();
        }
    }

    Rectangle {
        anchors.fill: parent
        color: page.theme.backgroundColor
    }

    ThemedNavigationBar {
        id: bar
        width: parent.width
        title: detail.name
        showsBack: page.StackView.view !== null
        onBackRequested: page.StackView.view.pop()
        trailing: [
            BarIconButton {
                objectName: "chartMultiSelectSwitch"
                visible: detail.content === TopListDetailViewModel.List
                symbol: detail.selection.isMultiSelectMode ? "checkmark.circle.fill" : "checkmark.circle"
                tint: detail.selection.isMultiSelectMode ? page.theme.look.accentSymbolColor : page.theme.primaryTextColor
                toolTip: detail.selection.isMultiSelectMode ? "退出多选" : "多选"
                onClicked: detail.selection.toggleMultiSelectMode()
            }
        ]
    }

    BoundListView {
        id: list
        objectName: "chartSongList"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        model: detail.songs
        bottomMargin: 100
        ScrollBar.vertical: ScrollBar {}
        headerContent: listHeader
        delegate: Item {
            id: entry

            required property int index
            required property string name
            required property string artist
            required property string platformName
            required property url coverSource
            required property bool selected

            objectName: "chartSongRow_" + entry.name
            width: list.width
            height: song.implicitHeight + 8 + (divider.visible ? 1 : 0)

            MouseArea {
                anchors.fill: parent
                onClicked: detail.activate(entry.index)
            }
            Row {
                x: 16
                y: 4
                width: parent.width - 32
                spacing: page.theme.look.space.medium

                Item {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 30
                    height: song.height

                    ScaleButton {
                        objectName: "chartSongMark_" + entry.name
                        anchors.centerIn: parent
                        visible: detail.selection.isMultiSelectMode
                        onClicked: detail.selection.toggle(entry.index)
                        contentItem: SelectionMark {
                            selected: entry.selected
                        }
                    }
                    Text {
                        anchors.centerIn: parent
                        visible: !detail.selection.isMultiSelectMode
                        text: entry.index + 1
                        font.pixelSize: page.theme.look.text.body
                        font.bold: true
                        color: detail.rankColor(entry.index) ?? page.theme.secondaryTextColor
                    }
                }
                ThemedOnlineSongRow {
                    id: song
                    width: parent.width - 30 - parent.spacing
                    name: entry.name
                    artist: entry.artist
                    platformName: entry.platformName
                    coverUrl: entry.coverSource
                }
            }
            Rectangle {
                id: divider
                x: 16 + 54
                anchors.bottom: parent.bottom
                width: parent.width - x - 16
                height: 1
                visible: entry.index < detail.songs.count - 1
                color: ColorOpacity.scaled(page.theme.secondaryTextColor, 0.2)
            }
        }
    }

    // The header, the play-all button, the selection bar and the loading or empty state scroll
    // with the songs. (The list makes the header in a context of its own, which a bound component
    // refuses: this file is not bound.)
    Component {
        id: listHeader

        Column {
            width: list.width

            Column {
                width: parent.width
                topPadding: page.theme.look.space.wide
                bottomPadding: page.theme.look.space.wide
                spacing: page.theme.look.space.medium

                PlatformTile {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 80
                    height: 80
                    cornerRadius: 16
                    symbolSize: 36
                    platformColor: detail.platformColor
                }
                Text {
                    width: parent.width - 32
                    anchors.horizontalCenter: parent.horizontalCenter
                    horizontalAlignment: Text.AlignHCenter
                    text: detail.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: page.theme.look.text.title2
                    font.bold: true
                    color: page.theme.primaryTextColor
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: page.theme.look.space.small

                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: badge.implicitWidth + 20
                        height: badge.implicitHeight + 8
                        radius: height / 2
                        color: ColorOpacity.scaled(detail.platformColor, 0.2)

                        Text {
                            id: badge
                            anchors.centerIn: parent
                            text: detail.platformName
                            textFormat: Text.PlainText
                            font.pixelSize: page.theme.look.text.caption
                            color: detail.platformColor
                        }
                    }
                    ThemedText {
                        anchors.verticalCenter: parent.verticalCenter
                        tone: ThemedText.Tone.Secondary
                        text: detail.updateFrequency
                        font.pixelSize: page.theme.look.text.caption
                    }
                }
            }
            Item {
                width: parent.width
                height: visible ? playAll.height + 16 : 0
                visible: detail.songs.count > 0

                ScaleButton {
                    id: playAll
                    objectName: "playAllButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    focusPolicy: Qt.StrongFocus
                    onClicked: detail.playAll()
                    contentItem: Rectangle {
                        implicitWidth: playAllLabel.implicitWidth + 48
                        implicitHeight: playAllLabel.implicitHeight + 24
                        radius: height / 2
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0.0; color: ColorOpacity.scaled(detail.platformColor, 0.8) }
                            GradientStop { position: 1.0; color: detail.platformColor }
                        }

                        Row {
                            id: playAllLabel
                            anchors.centerIn: parent
                            spacing: page.theme.look.space.small

                            SymbolIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                symbol: "play.fill"
                                color: page.theme.look.onAccentColor
                                size: 17
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: detail.playAllText
                                textFormat: Text.PlainText
                                font.pixelSize: page.theme.look.text.body
                                font.weight: Font.Medium
                                color: page.theme.look.onAccentColor
                            }
                        }
                    }
                }
            }
            OnlineSelectionToolbar {
                width: parent.width
                visible: detail.songs.count > 0 && detail.selection.isMultiSelectMode
                height: visible ? implicitHeight + 16 : 0
                selection: detail.selection
                onAddRequested: picker.open()
            }
            Column {
                objectName: "chartLoading"
                width: parent.width
                height: visible ? 200 : 0
                visible: detail.content === TopListDetailViewModel.Loading
                topPadding: 60
                spacing: page.theme.look.space.large

                BusyIndicator {
                    anchors.horizontalCenter: parent.horizontalCenter
                    running: parent.visible
                }
                ThemedText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    tone: ThemedText.Tone.Secondary
                    text: "加载歌曲列表..."
                    font.pixelSize: page.theme.look.text.caption
                }
            }
            Column {
                objectName: "chartEmpty"
                width: parent.width
                height: visible ? 200 : 0
                visible: detail.content === TopListDetailViewModel.Empty
                topPadding: 60
                spacing: page.theme.look.space.medium

                SymbolIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    symbol: "music.note.list"
                    color: page.theme.secondaryTextColor
                    size: 48
                }
                ThemedText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "暂无歌曲"
                    font.pixelSize: page.theme.look.text.body
                    font.weight: Font.DemiBold
                }
            }
        }
    }

    PlaylistPickerSheet {
        id: picker
        theme: page.theme
        online: true
        onPlaylistSelected: playlistId => detail.selection.addSelectionToPlaylist(playlistId)
    }
}
