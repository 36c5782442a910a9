pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Lyrabox

// A button whose label (contentItem) sits on the theme's plate, 16 points wider on each side and
// 10 taller above and below, and shrinks to 0.97 while pressed. Neumorphic: a raised plate that
// sinks while pressed (ease-out, 0.1 s). Otherwise: a primary-tinted plate whose tint deepens while
// pressed, the whole button casting a tinted shadow (spring).
T.Button {
    id: button

    property appTheme theme: ThemeScope.theme

    leftPadding: button.theme.look.space.large
    rightPadding: button.theme.look.space.large
    topPadding: button.theme.look.space.snug
    bottomPadding: button.theme.look.space.snug
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    scale: down ? 0.97 : 1

    Behavior on scale {
        NumberAnimation {
            duration: button.theme.useNeumorphism ? 100 : 300
            easing.type: button.theme.useNeumorphism ? Easing.OutQuad : Easing.OutBack
        }
    }

    contentItem: Text {
        text: button.text
        font: button.font
        color: button.theme.primaryTextColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: ShadowedPlate {
        look: button.down ? button.theme.look.buttonPressed : button.theme.look.button
    }
}
