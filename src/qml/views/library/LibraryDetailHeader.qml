pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// The head of an album or artist page, above its list: two cartoon stickers in the cartoon theme,
// the picture, the title with the page's texts (the album's artist and year only where the page
// has them), and 播放 / 随机播放. Items given inside it follow the buttons.
Column {
    id: header

    property appTheme theme: ThemeScope.theme
    required property LibraryPageViewModel pageModel
    // The album's square artwork or the artist's round portrait, made with the header so that
    // the list knows the header's height from the start.
    property alias picture: pictureHolder.data
    property alias titleName: title.objectName
    property real stickerInset: 16
    property alias leadingSticker: leading
    property alias trailingSticker: trailing

    spacing: header.theme.look.space.large
    bottomPadding: header.theme.look.space.large

    Item {
        visible: header.theme.isKawaiiPink
        width: parent.width - 2 * header.stickerInset
        x: header.stickerInset
        height: 44

        KawaiiSticker {
            id: leading
            imageName: ""
        }
        KawaiiSticker {
            id: trailing
            anchors.right: parent.right
            imageName: ""
        }
    }
    Item {
        id: pictureHolder
        anchors.horizontalCenter: parent.horizontalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
    Column {
        width: parent.width - 32
        x: 16
        spacing: header.theme.look.space.tight

        ThemedText {
            id: title
            width: parent.width
            text: header.pageModel.title
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: header.theme.look.text.title2
            font.bold: true
        }
        ThemedText {
            width: parent.width
            visible: header.pageModel.subtitle.length > 0
            tone: ThemedText.Tone.Secondary
            text: header.pageModel.subtitle
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: header.theme.look.text.title3
        }
        ThemedText {
            width: parent.width
            visible: header.pageModel.yearText.length > 0
            tone: ThemedText.Tone.Secondary
            text: header.pageModel.yearText
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: header.theme.look.text.subheadline
        }
        ThemedText {
            width: parent.width
            tone: ThemedText.Tone.Secondary
            text: header.pageModel.countText
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: header.theme.look.text.subheadline
        }
    }
    PlayShuffleButtons {
        x: 16
        width: parent.width - 32
        textColor: header.theme.primaryTextColor
        onPlayRequested: header.pageModel.playAll()
        onShuffleRequested: header.pageModel.shuffleAll()
    }
}
