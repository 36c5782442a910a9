pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Lyrabox

// The tooltip of an icon-only control, in the theme's appearance (dark with light text when the
// theme is dark): put it inside the control and bind `visible` to its hover. Shown after 0.6 s,
// above the control, centred; a press on the control puts it away until the pointer comes back,
// so the menu or sheet the press opens is not covered by it.
T.ToolTip {
    id: tip

    property appTheme theme: ThemeScope.theme

    x: tip.parent ? (tip.parent.width - implicitWidth) / 2 : 0
    y: -implicitHeight - theme.look.space.tight
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    margins: theme.look.space.compact
    horizontalPadding: theme.look.space.small
    verticalPadding: theme.look.space.tight
    delay: 600
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnReleaseOutsideParent

    Connections {
        target: tip.parent
        ignoreUnknownSignals: true

        function onPressedChanged(): void {
            tip.close();
        }
    }

    contentItem: Text {
        text: tip.text
        textFormat: Text.PlainText
        font.pixelSize: tip.theme.look.text.footnote
        wrapMode: Text.Wrap
        color: tip.theme.look.readableTextColor
    }

    background: Rectangle {
        objectName: "toolTipPlate"
        radius: tip.theme.look.corner.small
        color: tip.theme.look.popupColor
        border.color: tip.theme.look.controlTrackColor
        border.width: 1
    }
}
