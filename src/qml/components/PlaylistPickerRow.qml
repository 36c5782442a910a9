pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// The row of one playlist in the playlist picker sheet: its own cover (else a note-list square in
// the card's colour), its name on one line, then its song count, a dot and its type ("本地" in
// blue, "在线" in green), and a faint chevron, on a rounded card in the theme's surface colour.
Item {
    id: row

    property appTheme theme: ThemeScope.theme
    required property string name
    required property string songCountText
    required property bool isLocal
    property url coverSource

    implicitWidth: 360
    implicitHeight: 50 + 2 * 12

    Rectangle {
        anchors.fill: parent
        radius: row.theme.look.corner.card
        color: row.theme.surfaceColor
    }
    Row {
        id: content
        x: 12
        y: 12
        width: row.width - 24
        height: 50
        spacing: row.theme.look.space.medium

        RoundedPicture {
            id: cover
            width: 50
            height: 50
            radius: row.theme.look.corner.medium
            source: row.coverSource

            Rectangle {
                anchors.fill: parent
                color: row.theme.surfaceColor
            }
            SymbolIcon {
                anchors.centerIn: parent
                symbol: "music.note.list"
                color: row.theme.secondaryTextColor
                size: 22
            }
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: content.width - cover.width - chevron.width - 2 * content.spacing
            spacing: row.theme.look.space.tight

            Text {
                width: parent.width
                text: row.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: row.theme.look.text.body
                font.bold: true
                color: row.theme.primaryTextColor
            }
            Row {
                spacing: row.theme.look.space.tight

                Text {
                    text: row.songCountText
                    textFormat: Text.PlainText
                    font.pixelSize: row.theme.look.text.caption
                    color: row.theme.secondaryTextColor
                }
                Text {
                    text: "•"
                    font.pixelSize: row.theme.look.text.caption
                    color: ColorOpacity.scaled(row.theme.secondaryTextColor, 0.5)
                }
                Text {
                    text: row.isLocal ? "本地" : "在线"
                    font.pixelSize: row.theme.look.text.caption
                    color: row.isLocal ? row.theme.look.informationColor : row.theme.look.successColor
                }
            }
        }
        SymbolIcon {
            id: chevron
            anchors.verticalCenter: parent.verticalCenter
            symbol: "chevron.right"
            color: ColorOpacity.scaled(row.theme.secondaryTextColor, 0.5)
            size: 12
        }
    }
}
