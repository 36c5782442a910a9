pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// The equalizer's state in one row: the sliders symbol (green while on), "均衡器已启用" with the
// preset's name or "均衡器已关闭" with 去开启, and at the trailing end 调整, or, while the equalizer is
// on but the engine that applies it is not running, the hint that the song must play again.
// Every button only asks for the equalizer screen (adjustRequested); none switches anything on.
Item {
    id: status

    property appTheme theme: ThemeScope.theme
    required property bool isEnabled
    required property bool isEngineRunning
    property string presetName: ""

    signal adjustRequested

    readonly property bool needsReplay: isEnabled && !isEngineRunning

    implicitWidth: 360
    implicitHeight: Math.max(texts.implicitHeight, trailing.implicitHeight) + 2 * 10

    Rectangle {
        anchors.fill: parent
        radius: status.theme.look.corner.card
        color: status.theme.surfaceColor
        opacity: 0.9
    }
    Row {
        id: leading
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: status.theme.look.space.medium

        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            symbol: "slider.vertical.3"
            size: 12
            color: status.isEnabled ? status.theme.look.successColor : status.theme.secondaryTextColor
        }
        Column {
            id: texts
            anchors.verticalCenter: parent.verticalCenter
            spacing: status.theme.look.space.hairline

            Text {
                objectName: "eqStatusText"
                text: status.isEnabled ? "均衡器已启用" : "均衡器已关闭"
                font.pixelSize: status.theme.look.text.caption
                color: status.theme.secondaryTextColor
            }
            Text {
                objectName: "eqStatusPreset"
                visible: status.isEnabled
                text: status.presetName
                font.pixelSize: status.theme.look.text.caption2
                color: status.theme.secondaryTextColor
            }
            Button {
                objectName: "eqStatusTurnOnButton"
                visible: !status.isEnabled
                text: "去开启"
                font.pixelSize: status.theme.look.text.caption2
                flat: true
                padding: status.theme.look.space.hairline
                onClicked: status.adjustRequested()
            }
        }
    }
    Button {
        id: trailing
        objectName: status.needsReplay ? "eqStatusReplayButton" : "eqStatusAdjustButton"
        anchors.right: parent.right
        anchors.rightMargin: status.theme.look.space.medium
        anchors.verticalCenter: parent.verticalCenter
        text: status.needsReplay ? "需要重新播放以生效" : "调整"
        icon.source: status.needsReplay ? "image://symbol/arrow.triangle.2.circlepath" : ""
        icon.width: 11
        icon.height: 11
        font.pixelSize: status.needsReplay ? status.theme.look.text.caption2 : status.theme.look.text.caption
        flat: status.needsReplay
        onClicked: status.adjustRequested()
    }
}
