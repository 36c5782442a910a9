pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Lyrabox

// The row of one online catalogue song: its cover (a primary-gradient placeholder with a note
// until the picture arrives or when it fails), name and artist on one line each, and the badge of
// its platform at the trailing end, on the theme's row card. It only displays.
Item {
    id: row

    property appTheme theme: ThemeScope.theme
    required property string name
    required property string artist
    // The platform's display name: "网易云", "酷我" or "QQ音乐".
    required property string platformName
    property url coverUrl

    implicitWidth: 360
    implicitHeight: 50 + 20 + 6

    ThemedRowModifier {
    }
    Row {
        id: content
        x: 4 + 12
        y: 3 + 10
        width: row.width - 2 * x
        height: 50
        spacing: row.theme.look.space.medium

        ThemedArtworkModifier {
            id: coverBox
            width: 50
            height: 50

            Item {
                anchors.fill: parent
                layer.enabled: true
                layer.effect: OpacityMask {
                    maskSource: Rectangle {
                        width: coverBox.width
                        height: coverBox.height
                        radius: row.theme.look.corner.medium
                    }
                }

                LinearGradient {
                    anchors.fill: parent
                    visible: !(cover.status === Image.Ready && cover.implicitWidth > 0)
                    start: Qt.point(0, 0)
                    end: Qt.point(width, height)
                    gradient: Gradient {
                        GradientStop { position: 0.0; color: ColorOpacity.scaled(row.theme.primaryColor, 0.6) }
                        GradientStop { position: 1.0; color: ColorOpacity.scaled(row.theme.primaryColor, 0.3) }
                    }
                }
                SymbolIcon {
                    anchors.centerIn: parent
                    visible: !(cover.status === Image.Ready && cover.implicitWidth > 0)
                    symbol: "music.note"
                    color: row.theme.look.onAccentColor
                    size: 20
                }
                Image {
                    id: cover
                    anchors.fill: parent
                    source: ImageSourcePolicy.allowed(row.coverUrl)
                    sourceSize.width: 100
                    sourceSize.height: 100
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                    visible: status === Image.Ready && implicitWidth > 0
                }
            }
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: content.width - coverBox.width - badge.width - 2 * content.spacing
            spacing: row.theme.look.space.tight

            Text {
                width: parent.width
                text: row.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: row.theme.look.text.body
                color: row.theme.primaryTextColor
            }
            Text {
                width: parent.width
                text: row.artist
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: row.theme.look.text.caption
                color: row.theme.secondaryTextColor
            }
        }
        Rectangle {
            id: badge
            anchors.verticalCenter: parent.verticalCenter
            width: badgeText.implicitWidth + 12
            height: badgeText.implicitHeight + 6
            radius: height / 2
            color: row.theme.useNeumorphism ? row.theme.backgroundColor : ColorOpacity.scaled(row.theme.primaryColor, 0.1)

            Text {
                id: badgeText
                anchors.centerIn: parent
                text: row.platformName
                textFormat: Text.PlainText
                font.pixelSize: row.theme.look.text.caption2
                color: row.theme.useNeumorphism ? row.theme.secondaryTextColor : row.theme.primaryColor
            }
        }
    }
}
