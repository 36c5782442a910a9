pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// The floating mini player over every tab while a song is current: the disc at its place, and
// around it the control fan while that is open. The pointer's meaning, the place and the badges'
// actions are MiniPlayerViewModel's; this lays out, forwards the pointer and animates. A tap on
// the disc asks for the now-playing screen.
Item {
    id: miniPlayer

    objectName: "miniPlayerView"

    property appTheme theme: ThemeManager.currentTheme
    ThemeScope.theme: miniPlayer.theme
    readonly property MiniPlayerViewModel viewModel: model

    signal nowPlayingRequested()

    MiniPlayerViewModel {
        id: model

        onNowPlayingRequested: miniPlayer.nowPlayingRequested()
    }

    onWidthChanged: model.gesture.setContainer(width, height)
    onHeightChanged: model.gesture.setContainer(width, height)
    Component.onCompleted: model.gesture.setContainer(width, height)

    function scenePoint(area: Item, x: real, y: real): point {
        return area.mapToItem(miniPlayer, x, y);
    }

    // While the fan stays open after a right click, the next click anywhere picks a badge or
    // closes the fan.
    MouseArea {
        id: catcher

        objectName: "fanClickCatcher"
        anchors.fill: parent
        visible: model.gesture.isControlMode
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onPressed: mouse => model.gesture.press(miniPlayer.scenePoint(catcher, mouse.x, mouse.y), mouse.button)
        onReleased: mouse => model.gesture.release(miniPlayer.scenePoint(catcher, mouse.x, mouse.y))
        onCanceled: model.gesture.cancel()
    }

    MiniPlayerDisc {
        id: disc

        objectName: "miniPlayerDisc"
        x: model.gesture.position.x - width / 2
        y: model.gesture.position.y - height / 2
        source: model.coverSource
        progress: model.progress
        isPlaying: model.isPlaying
        isLoading: model.isLoading
        spinning: model.isSpinning
        spinKey: model.spinKey
        enlarged: model.gesture.isDragging

        // The disc follows the pointer directly while it is moved, and springs to where it lands.
        Behavior on x {
            enabled: !model.gesture.isDragging
            SpringAnimation { spring: 3; damping: 0.35; epsilon: 0.2 }
        }
        Behavior on y {
            enabled: !model.gesture.isDragging
            SpringAnimation { spring: 3; damping: 0.35; epsilon: 0.2 }
        }

        MouseArea {
            id: discArea

            objectName: "miniPlayerDiscArea"
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            preventStealing: true
            hoverEnabled: false
            cursorShape: model.gesture.isDragging ? Qt.ClosedHandCursor : Qt.PointingHandCursor
            onPressed: mouse => model.gesture.press(miniPlayer.scenePoint(discArea, mouse.x, mouse.y), mouse.button)
            onPositionChanged: mouse => model.gesture.move(miniPlayer.scenePoint(discArea, mouse.x, mouse.y))
            onReleased: mouse => model.gesture.release(miniPlayer.scenePoint(discArea, mouse.x, mouse.y))
            onCanceled: model.gesture.cancel()
        }
    }

    Item {
        id: fan

        objectName: "controlFan"
        width: 230
        height: 230
        x: model.gesture.position.x - width / 2
        y: model.gesture.position.y - height / 2
        enabled: false
        visible: scale > 0.01
        scale: model.gesture.isControlMode ? 1 : 0

        Behavior on scale {
            NumberAnimation { duration: 200; easing.type: Easing.OutCubic }
        }

        // Five badges that stay, so a change of highlight animates.
        Repeater {
            model: 5

            ControlFanBadge {
                required property int index
                readonly property miniPlayerBadge modelData: miniPlayer.viewModel.badges[index]

                objectName: "fanBadge_" + modelData.name
                x: fan.width / 2 + modelData.offset.x - width / 2
                y: fan.height / 2 + modelData.offset.y - height / 2
                symbol: modelData.symbol
                label: modelData.label
                highlighted: modelData.highlighted
                tinted: modelData.tinted
            }
        }
    }
}
