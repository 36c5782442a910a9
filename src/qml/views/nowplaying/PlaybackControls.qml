pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// Favourite, previous, play/pause (a spinner while a song loads), next and the play mode; symbols
// in the classic and neumorphism themes, cartoon images in the pink theme.
Item {
    id: controls

    required property appTheme theme
    ThemeScope.theme: controls.theme
    required property NowPlayingViewModel viewModel
    required property var player

    readonly property bool cartoon: theme.isKawaiiPink

    implicitHeight: 96

    component TransportButton: ScaleButton {
        id: button

        property string symbol
        property string cartoonImage
        property color symbolColor: ThemeScope.theme.look.stageTextColor
        property real symbolSize: 32
        property real imageSize: 40
        property string toolTip

        anchors.verticalCenter: parent.verticalCenter

        ThemedToolTip {
            visible: button.hovered && button.toolTip.length > 0
            text: button.toolTip
        }

        contentItem: Item {
            implicitWidth: Math.max(button.symbolSize, button.imageSize)
            implicitHeight: implicitWidth

            SymbolIcon {
                anchors.centerIn: parent
                visible: !controls.cartoon
                symbol: button.symbol
                size: button.symbolSize
                color: button.symbolColor
            }
            Image {
                anchors.centerIn: parent
                width: button.imageSize
                height: button.imageSize
                visible: controls.cartoon
                source: visible ? KawaiiIcon.source(button.cartoonImage) : ""
                sourceSize.width: button.imageSize * 2
                sourceSize.height: button.imageSize * 2
                fillMode: Image.PreserveAspectFit
            }
        }
    }

    Row {
        anchors.centerIn: parent
        spacing: Math.max(12, (controls.width - 300) / 4)

        TransportButton {
            objectName: "favoriteButton"
            symbol: controls.viewModel.isFavorite ? "heart.fill" : "heart"
            cartoonImage: controls.viewModel.isFavorite ? "like" : "noFavor"
            symbolColor: controls.viewModel.isFavorite ? ThemeScope.theme.look.stageAccentColor : ThemeScope.theme.look.stageSecondaryTextColor
            symbolSize: 28
            imageSize: 36
            scale: controls.viewModel.isFavorite ? 1 : 0.95
            toolTip: "收藏"
            onClicked: controls.viewModel.toggleFavorite()

            Behavior on scale { SpringAnimation { spring: 4; damping: 0.4 } }
        }
        TransportButton {
            objectName: "previousButton"
            symbol: "backward.fill"
            cartoonImage: "previous"
            toolTip: "上一首"
            onClicked: controls.player.previous()
        }
        Item {
            width: 80
            height: 80
            anchors.verticalCenter: parent.verticalCenter

            BusyIndicator {
                anchors.centerIn: parent
                running: controls.player.isLoading
                visible: running
                scale: 1.5
                palette.dark: controls.theme.look.stageTextColor
            }
            TransportButton {
                objectName: "playPauseButton"
                anchors.centerIn: parent
                visible: !controls.player.isLoading
                symbol: controls.player.isPlaying ? "pause.circle.fill" : "play.circle.fill"
                cartoonImage: controls.player.isPlaying ? "pause" : "play"
                symbolSize: 72
                imageSize: 80
                toolTip: controls.player.isPlaying ? "暂停" : "播放"
                onClicked: controls.player.togglePlayPause()
            }
        }
        TransportButton {
            objectName: "nextButton"
            symbol: "forward.fill"
            cartoonImage: "next"
            toolTip: "下一首"
            onClicked: controls.player.next()
        }
        TransportButton {
            objectName: "playModeButton"
            symbol: controls.viewModel.playModeIcon
            cartoonImage: controls.viewModel.kawaiiPlayModeIcon
            symbolColor: controls.viewModel.isSequential ? ThemeScope.theme.look.stageSecondaryTextColor : ThemeScope.theme.look.stageAccentColor
            symbolSize: 26
            imageSize: 34
            toolTip: controls.viewModel.playModeToolTip
            onClicked: controls.viewModel.cyclePlayMode()
        }
    }
}
