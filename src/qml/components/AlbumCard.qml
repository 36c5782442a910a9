pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Lyrabox

// The tile of an album grid: a 160-point cover (an accent gradient with a note when there is no
// picture) casting a soft shadow, with the album's name and artist under it, one line each.
Item {
    id: card

    property appTheme theme: ThemeScope.theme

    required property string name
    required property string artist
    property url coverSource
    property real coverSize: 160

    implicitWidth: coverSize
    implicitHeight: coverSize + 8 + names.implicitHeight

    DropShadow {
        anchors.fill: cover
        source: cover
        color: ColorOpacity.scaled("black", 0.2)
        radius: 5
        samples: 11
        verticalOffset: 3
    }
    ArtworkImageView {
        id: cover
        size: card.coverSize
        cornerRadius: 10
        source: card.coverSource
    }
    Column {
        id: names
        y: card.coverSize + 8
        width: card.coverSize
        spacing: card.theme.look.space.hairline

        Text {
            width: parent.width
            text: card.name
            elide: Text.ElideRight
            font.pixelSize: card.theme.look.text.subheadline
            font.weight: Font.Medium
            color: palette.windowText
        }
        Text {
            width: parent.width
            text: card.artist
            elide: Text.ElideRight
            font.pixelSize: card.theme.look.text.caption
            color: card.theme.look.neutralColor
        }
    }
}
