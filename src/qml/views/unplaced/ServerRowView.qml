pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// A plain list row of one saved WebDAV server in the desktop's own colours (it does not follow
// the theme): the host's symbol on a round tile (grey while the server is switched off), the
// name with a check mark while connected and "已禁用" while switched off, the address, the song
// count and the day of the last sync. A click runs `tapped`; a right click asks to edit.
Item {
    id: row

    required property string name
    required property string serverUrl
    property int port: 0 // 0: none
    property bool isEnabled: true
    property bool isConnected: false
    property int songCount: 0
    property date lastSyncDate

    readonly property color tint: isEnabled ? palette.highlight : palette.mid
    readonly property string countText: WebDAVServerRowText.songCountText(songCount)
    readonly property string syncText: WebDAVServerRowText.syncText(lastSyncDate)

    signal tapped()
    signal editRequested()

    implicitWidth: 360
    implicitHeight: Math.max(44, texts.implicitHeight) + 8

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: mouse => mouse.button === Qt.RightButton ? row.editRequested() : row.tapped()
    }
    Rectangle {
        id: tile

        anchors.verticalCenter: parent.verticalCenter
        width: 44
        height: 44
        radius: 22
        color: Qt.rgba(row.tint.r, row.tint.g, row.tint.b, 0.15)

        SymbolIcon {
            anchors.centerIn: parent
            symbol: WebDAVServerRowText.hostSymbol(row.serverUrl, row.port)
            color: row.tint
            size: 22
        }
    }
    Column {
        id: texts

        anchors.left: tile.right
        anchors.leftMargin: ThemeScope.theme.look.space.medium
        anchors.right: chevron.left
        anchors.rightMargin: ThemeScope.theme.look.space.small
        anchors.verticalCenter: parent.verticalCenter
        spacing: ThemeScope.theme.look.space.tight

        Row {
            spacing: ThemeScope.theme.look.space.compact

            Text {
                text: row.name
                textFormat: Text.PlainText
                font.pixelSize: ThemeScope.theme.look.text.body
                font.bold: true
                color: row.isEnabled ? palette.text : palette.mid
            }
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: row.isConnected
                symbol: "checkmark.circle.fill"
                color: ThemeScope.theme.look.successColor
                size: 12
            }
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                visible: !row.isEnabled
                width: disabledText.implicitWidth + 12
                height: disabledText.implicitHeight + 4
                radius: ThemeScope.theme.look.corner.small
                color: Qt.rgba(palette.mid.r, palette.mid.g, palette.mid.b, 0.2)

                Text {
                    id: disabledText

                    anchors.centerIn: parent
                    text: "已禁用"
                    font.pixelSize: ThemeScope.theme.look.text.caption2
                    color: palette.mid
                }
            }
        }
        Text {
            width: parent.width
            text: ServerRowText.displayAddress(row.serverUrl)
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: ThemeScope.theme.look.text.caption
            color: palette.mid
        }
        Row {
            spacing: ThemeScope.theme.look.space.small

            Row {
                visible: row.countText.length > 0
                spacing: ThemeScope.theme.look.space.hairline

                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "music.note"
                    color: palette.mid
                    size: 11
                }
                Text {
                    text: row.countText
                    font.pixelSize: ThemeScope.theme.look.text.caption2
                    color: palette.mid
                }
            }
            Text {
                visible: row.syncText.length > 0
                text: row.syncText
                font.pixelSize: ThemeScope.theme.look.text.caption2
                color: palette.mid
                opacity: 0.8
            }
        }
    }
    SymbolIcon {
        id: chevron

        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        symbol: "chevron.right"
        color: palette.mid
        size: 12
    }
}
