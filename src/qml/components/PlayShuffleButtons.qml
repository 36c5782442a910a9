pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// 播放 and 随机播放 side by side, each half of the width.
Row {
    id: buttons

    property appTheme theme: ThemeScope.theme
    // 播放 is filled with the user's accent and written in white where white reads on it.
    property color accentColor: ThemeService.accentColor
    property color writingColor: theme.look.symbolOnUserAccentColor
    property color textColor: theme.primaryTextColor

    signal playRequested
    signal shuffleRequested

    spacing: buttons.theme.look.space.large

    Repeater {
        model: [{ "title": "播放", "symbol": "play.fill", "play": true },
                { "title": "随机播放", "symbol": "shuffle", "play": false }]

        Rectangle {
            id: button
            required property var modelData
            objectName: modelData.play ? "playAllButton" : "shuffleButton"
            width: (buttons.width - buttons.spacing) / 2
            height: 24 + 20
            radius: buttons.theme.look.corner.control
            color: modelData.play ? buttons.accentColor : ColorOpacity.scaled(buttons.theme.look.neutralColor, 0.2)

            Row {
                anchors.centerIn: parent
                spacing: buttons.theme.look.space.compact

                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: button.modelData.symbol
                    color: button.modelData.play ? buttons.writingColor : buttons.textColor
                    size: 16
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: button.modelData.title
                    color: button.modelData.play ? buttons.writingColor : buttons.textColor
                    font.pixelSize: buttons.theme.look.text.body
                    font.weight: Font.DemiBold
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: button.modelData.play ? buttons.playRequested() : buttons.shuffleRequested()
            }
        }
    }
}
