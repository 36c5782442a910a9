pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// The playlists tab: every playlist in the store's order, the plus button that creates one (a
// name and a type), a right-click menu per row (rename, cover, delete — the two favourites
// playlists cannot be deleted), and the detail screen pushed on the tab's own stack.
Item {
    id: page

    property appTheme theme: ThemeManager.currentTheme

    ThemeScope.theme: page.theme
    // The sheets' and the alert's own state; everything lasting is the store's.
    property bool createOnline: false
    property string activePlaylistId: ""
    property string pendingDeleteId: ""

    PlaylistsViewModel {
        id: playlists
    }

    // A tap on the shown tab's button comes back to the first page.
    function popToRoot(): void {
        stack.pop(null);
    }

    StackView {
        id: stack
        objectName: "playlistsStack"
        anchors.fill: parent
        initialItem: listPage
        // The detail screen replaces the list at once: while a transition runs the stack takes no
        // input, and a sliding page costs the animation of a whole song list.
        pushEnter: Transition {}
        pushExit: Transition {}
        popEnter: Transition {}
        popExit: Transition {}
    }

    Component {
        id: listPage

        Item {
            KawaiiFloatingDecorations {
                anchors.fill: parent
                count: 4
            }
            ThemedNavigationBar {
                id: bar
                width: parent.width
                title: "歌单"
                trailing: [
                    BarIconButton {
                        objectName: "createPlaylistButton"
                        symbol: "plus"
                        toolTip: "新建歌单"
                        onClicked: createSheet.open()
                    }
                ]
            }
            EmptyStateView {
                anchors.top: bar.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                visible: playlists.playlists.count === 0
                title: "没有歌单"
                systemImage: "music.note.list"
                description: "点击右上角创建新歌单"
            }
            ListView {
                id: list
                objectName: "playlistList"
                anchors.top: bar.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                visible: playlists.playlists.count > 0
                clip: true
                spacing: page.theme.look.space.tight
                topMargin: page.theme.look.space.small
                bottomMargin: 100
                model: playlists.playlists
                ScrollBar.vertical: ScrollBar {}

                delegate: ScaleButton {
                    id: entry

                    required property string playlistId
                    required property string name
                    required property string songCountText
                    required property string typeText
                    required property bool isProtected
                    required property string coverMenuText
                    required property url coverSource
                    required property url onlineCoverSource

                    objectName: "playlistRow_" + name
                    x: 8
                    width: list.width - 16
                    onClicked: stack.push(detailPage, {playlistId: entry.playlistId})

                    contentItem: ThemedPlaylistRow {
                        name: entry.name
                        songCountText: entry.songCountText
                        typeText: entry.typeText
                        coverSource: entry.coverSource
                        onlineCoverSource: entry.onlineCoverSource
                    }
                    TapHandler {
                        id: rightClick
                        acceptedButtons: Qt.RightButton
                        onTapped: rowMenu.popup(entry, rightClick.point.position)
                    }
                    ThemedMenu {
                        id: rowMenu

                        ThemedMenuItem {
                            objectName: "renamePlaylistMenuItem"
                            text: "重命名"
                            symbol: "pencil"
                            onTriggered: page.beginRename(entry.playlistId)
                        }
                        ThemedMenuItem {
                            objectName: "coverPlaylistMenuItem"
                            text: entry.coverMenuText
                            symbol: "photo"
                            onTriggered: {
                                page.activePlaylistId = entry.playlistId;
                                coverPicker.open();
                            }
                        }
                        ThemedMenuItem {
                            objectName: "deletePlaylistMenuItem"
                            visible: !entry.isProtected
                            height: visible ? implicitHeight : 0
                            text: "删除歌单"
                            symbol: "trash"
                            onTriggered: {
                                page.pendingDeleteId = entry.playlistId;
                                deleteAlert.message = playlists.deleteMessage(entry.playlistId);
                                deleteAlert.open();
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: detailPage

        PlaylistDetailView {
            onBackRequested: stack.pop()
        }
    }

    function beginRename(playlistId: string): void {
        page.activePlaylistId = playlistId;
        renameField.text = playlists.playlistName(playlistId);
        renameSheet.open();
    }

    ThemedSheet {
        id: createSheet
        objectName: "createPlaylistSheet"
        theme: page.theme
        title: "新建歌单"
        leadingText: "取消"
        trailingText: "创建"
        trailingEnabled: playlists.canCreate(createField.text)
        onOpened: createField.focusField()
        onLeadingClicked: {
            createSheet.close();
            createField.text = "";
        }
        onTrailingClicked: {
            playlists.createPlaylist(createField.text, page.createOnline);
            createSheet.close();
            createField.text = "";
        }

        Column {
            anchors.fill: parent
            anchors.margins: page.theme.look.space.large
            spacing: page.theme.look.space.snug

            ThemedText {
                theme: page.theme
                tone: ThemedText.Tone.Secondary
                text: "歌单名称"
                font.pixelSize: page.theme.look.text.footnote
            }
            ThemedTextField {
                id: createField
                objectName: "createPlaylistName"
                width: parent.width
                theme: page.theme
                placeholder: "输入歌单名称"
                onAccepted: createSheet.confirm()
            }
            ThemedText {
                theme: page.theme
                tone: ThemedText.Tone.Secondary
                text: "歌单类型"
                font.pixelSize: page.theme.look.text.footnote
            }
            SystemSegmentedControl {
                objectName: "createPlaylistType"
                width: parent.width
                darkAppearance: page.theme.backgroundColor.hslLightness < 0.5
                segments: [{icon: "", displayName: "本地"}, {icon: "", displayName: "在线"}]
                currentIndex: page.createOnline ? 1 : 0
                onActivated: index => page.createOnline = index === 1
            }
        }
    }

    ThemedSheet {
        id: renameSheet
        objectName: "renamePlaylistSheet"
        theme: page.theme
        title: "重命名"
        leadingText: "取消"
        trailingText: "保存"
        trailingEnabled: playlists.canRename(renameField.text)
        onOpened: renameField.focusField()
        onLeadingClicked: {
            page.activePlaylistId = "";
            renameSheet.close();
            renameField.text = "";
        }
        onTrailingClicked: {
            if (page.activePlaylistId.length > 0)
                playlists.renamePlaylist(page.activePlaylistId, renameField.text);
            page.activePlaylistId = "";
            renameSheet.close();
            renameField.text = "";
        }

        Column {
            anchors.fill: parent
            anchors.margins: page.theme.look.space.large
            spacing: page.theme.look.space.snug

            ThemedText {
                theme: page.theme
                tone: ThemedText.Tone.Secondary
                text: "歌单名称"
                font.pixelSize: page.theme.look.text.footnote
            }
            ThemedTextField {
                id: renameField
                objectName: "renamePlaylistName"
                width: parent.width
                theme: page.theme
                placeholder: "输入新名称"
                onAccepted: renameSheet.confirm()
            }
        }
    }

    PlaylistCoverPicker {
        id: coverPicker
        onImagePicked: file => {
            if (page.activePlaylistId.length > 0)
                playlists.setCoverFromFile(page.activePlaylistId, file);
            page.activePlaylistId = "";
        }
    }

    ThemedAlert {
        id: deleteAlert
        objectName: "deletePlaylistAlert"
        theme: page.theme
        title: "删除歌单"
        confirmText: "删除"
        onConfirmed: {
            playlists.deletePlaylist(page.pendingDeleteId);
            page.pendingDeleteId = "";
        }
        onCancelled: page.pendingDeleteId = ""
    }

    CoverErrorAlert {
        theme: page.theme
        error: playlists.coverError
        onDismissed: playlists.coverError = ""
    }
}
