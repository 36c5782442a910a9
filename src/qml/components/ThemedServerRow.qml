pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Lyrabox

// The list row of one saved server: a badge (green while connected; a drive for WebDAV, a rack
// for Navidrome), the name and the address (never with a user name or password), the song count,
// a green dot while connected and a menu with the refresh entry ("扫描" by default; none when
// `refreshText` is empty), "编辑" and "删除". Every gesture is handed back as one signal.
Item {
    id: row

    property appTheme theme: ThemeScope.theme
    required property string name
    required property string serverUrl
    property bool isConnected: false
    property int songCount: 0
    property string symbol: "externaldrive.connected.to.line.below"
    property string refreshText: "扫描"

    signal tapped()
    signal editRequested()
    signal deleteRequested()
    signal scanRequested()

    readonly property color badgeColor: isConnected ? theme.look.successColor : theme.primaryColor
    readonly property string countText: ServerRowText.songCountText(songCount)

    implicitWidth: 360
    implicitHeight: Math.max(48, texts.implicitHeight) + 20 + 6

    ThemedRowModifier {
    }
    MouseArea {
        anchors.fill: parent
        onClicked: row.tapped()
    }
    Row {
        id: content
        x: 4 + 12
        y: 3 + 10
        width: row.width - 2 * x
        height: row.height - 2 * y
        spacing: row.theme.look.space.medium

        ThemedArtworkModifier {
            id: badge
            width: 48
            height: 48
            anchors.verticalCenter: parent.verticalCenter

            Rectangle {
                id: badgeShape
                anchors.fill: parent
                radius: row.theme.look.corner.control
                visible: false
            }
            LinearGradient {
                anchors.fill: parent
                source: badgeShape
                start: Qt.point(0, 0)
                end: Qt.point(width, height)
                gradient: Gradient {
                    GradientStop { position: 0.0; color: row.badgeColor }
                    GradientStop { position: 1.0; color: ColorOpacity.scaled(row.badgeColor, 0.6) }
                }
            }
            SymbolIcon {
                anchors.centerIn: parent
                symbol: row.symbol
                // The accent plate fades towards its foot, where white would fall below 3:1.
                color: row.isConnected ? row.theme.look.symbolOnSuccessColor : row.theme.look.readableOnAccentColor
                size: 22
            }
        }
        Column {
            id: texts
            anchors.verticalCenter: parent.verticalCenter
            width: content.width - badge.width - dot.width - menuButton.width - 3 * content.spacing
            spacing: row.theme.look.space.tight

            Text {
                width: parent.width
                text: row.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: row.theme.look.text.body
                font.weight: Font.Medium
                color: row.theme.primaryTextColor
            }
            Text {
                width: parent.width
                text: ServerRowText.displayAddress(row.serverUrl)
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: row.theme.look.text.caption
                color: row.theme.secondaryTextColor
            }
            Text {
                visible: row.countText.length > 0
                text: row.countText
                textFormat: Text.PlainText
                font.pixelSize: row.theme.look.text.caption2
                color: ColorOpacity.scaled(row.theme.secondaryTextColor, 0.8)
            }
        }
        Rectangle {
            id: dot
            anchors.verticalCenter: parent.verticalCenter
            width: row.isConnected ? 8 : 0
            height: 8
            radius: 4
            visible: row.isConnected
            color: row.theme.look.successColor
        }
        Item {
            id: menuButton
            anchors.verticalCenter: parent.verticalCenter
            width: 28
            height: 28

            SymbolIcon {
                anchors.centerIn: parent
                symbol: "ellipsis.circle"
                color: row.theme.secondaryTextColor
                size: 22
            }
            MouseArea {
                objectName: "serverMenuButton"
                anchors.fill: parent
                onClicked: actions.popup()
            }
            ThemedMenu {
                id: actions

                ThemedMenuItem {
                    objectName: "serverMenuRefresh"
                    text: row.refreshText
                    visible: row.refreshText.length > 0
                    height: visible ? implicitHeight : 0
                    symbol: "arrow.clockwise"
                    onTriggered: row.scanRequested()
                }
                ThemedMenuItem {
                    objectName: "serverMenuEdit"
                    text: "编辑"
                    symbol: "pencil"
                    onTriggered: row.editRequested()
                }
                ThemedMenuSeparator {
                    theme: actions.theme
                }
                ThemedMenuItem {
                    objectName: "serverMenuDelete"
                    text: "删除"
                    symbol: "trash"
                    symbolTint: row.theme.look.readableDestructiveColor
                    onTriggered: row.deleteRequested()
                }
            }
        }
    }
}
