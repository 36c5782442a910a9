pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// The seek bar and the two times under it. Dragging previews; letting go seeks (or ends the track
// at the very end). A press and release without a move does nothing.
Column {
    id: progress

    required property NowPlayingViewModel viewModel

    topPadding: ThemeScope.theme.look.space.small
    spacing: ThemeScope.theme.look.space.small

    Slider {
        id: slider

        objectName: "progressSlider"
        width: parent.width
        from: 0
        to: 1
        live: true
        value: progress.viewModel.sliderValue
        palette.dark: ThemeScope.theme.look.stageTextColor
        palette.midlight: ColorOpacity.scaled(ThemeScope.theme.look.stageTextColor, 0.3)
        onMoved: {
            progress.viewModel.moveSlider(value);
            // A user's move replaces the binding; the preview comes back through it.
            value = Qt.binding(() => progress.viewModel.sliderValue);
        }
        onPressedChanged: {
            if (!pressed)
                progress.viewModel.releaseSlider();
        }

        background: Rectangle {
            x: slider.leftPadding
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            implicitWidth: 200
            implicitHeight: 4
            width: slider.availableWidth
            height: implicitHeight
            radius: 2
            color: ColorOpacity.scaled(ThemeScope.theme.look.stageTextColor, 0.25)

            Rectangle {
                width: slider.visualPosition * parent.width
                height: parent.height
                radius: 2
                color: ThemeScope.theme.look.stageTextColor
            }
            // Waiting for network bytes (a seek past the download): the played part pulses.
            SequentialAnimation on opacity {
                running: progress.viewModel.isBuffering
                loops: Animation.Infinite
                alwaysRunToEnd: true
                NumberAnimation { to: 0.4; duration: 500; easing.type: Easing.InOutQuad }
                NumberAnimation { to: 1; duration: 500; easing.type: Easing.InOutQuad }
            }
        }
        handle: Rectangle {
            x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            // The bar's height comes from the pressed knob, so that it does not grow under the hand.
            implicitWidth: 18
            implicitHeight: 18
            width: slider.pressed ? 18 : 14
            height: width
            radius: width / 2
            color: ThemeScope.theme.look.stageTextColor
        }
    }

    Item {
        width: parent.width
        height: elapsed.implicitHeight

        Text {
            id: elapsed

            objectName: "elapsedTime"
            anchors.left: parent.left
            text: progress.viewModel.displayTimeText
            color: ThemeScope.theme.look.stageSecondaryTextColor
            font.pixelSize: ThemeScope.theme.look.text.caption
        }
        Text {
            objectName: "totalTime"
            anchors.right: parent.right
            text: progress.viewModel.durationText
            color: ThemeScope.theme.look.stageSecondaryTextColor
            font.pixelSize: ThemeScope.theme.look.text.caption
        }
    }
}
