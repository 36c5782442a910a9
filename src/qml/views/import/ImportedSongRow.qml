pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Lyrabox

// The row of one imported song: its cover (else a purple-to-blue square with a note), the title,
// "artist · album", and the duration. It only displays.
Item {
    id: row

    property appTheme theme: ThemeScope.theme
    required property string title
    required property string detail
    required property string durationText
    property url artworkSource

    implicitWidth: 360
    implicitHeight: 50 + 8

    Row {
        id: content
        y: 4
        width: row.width
        height: 50
        spacing: row.theme.look.space.medium

        RoundedPicture {
            id: artwork
            width: 50
            height: 50
            radius: row.theme.look.corner.compact
            source: ImageSourcePolicy.allowed(row.artworkSource)

            LinearGradient {
                anchors.fill: parent
                start: Qt.point(0, 0)
                end: Qt.point(width, height)
                gradient: Gradient {
                    GradientStop { position: 0.0; color: row.theme.look.tileStartColor }
                    GradientStop { position: 1.0; color: row.theme.look.tileEndColor }
                }
            }
            SymbolIcon {
                anchors.centerIn: parent
                symbol: "music.note"
                color: row.theme.look.onAccentColor
                size: 20
            }
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: content.width - artwork.width - duration.width - 2 * content.spacing
            spacing: row.theme.look.space.tight

            Text {
                width: parent.width
                text: row.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: row.theme.look.text.body
                color: row.theme.primaryTextColor
            }
            Text {
                width: parent.width
                text: row.detail
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: row.theme.look.text.caption
                color: row.theme.secondaryTextColor
            }
        }
        Text {
            id: duration
            anchors.verticalCenter: parent.verticalCenter
            text: row.durationText
            textFormat: Text.PlainText
            font.pixelSize: row.theme.look.text.caption
            color: row.theme.secondaryTextColor
        }
    }
}
