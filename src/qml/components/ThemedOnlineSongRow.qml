pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Lyrabox

// The row of one online catalogue song: its cover (a primary-gradient placeholder with a note
// until the picture arrives or when it fails), name and artist on one line each, and the badge of
// its platform at the trailing end, on the theme's row card. It only displays.
SongRowLayout {
    id: row

    required property string name
    required property string artist
    // The platform's display name: "网易云", "酷我" or "QQ音乐".
    required property string platformName
    property url coverUrl

    title: row.name
    subtitle: row.artist

    artwork: Item {
        id: coverBox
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
    trailing: Rectangle {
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
            color: row.theme.useNeumorphism ? row.theme.secondaryTextColor : row.theme.look.accentTextColor
        }
    }
}
