pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Lyrabox

// A button whose label (contentItem) sits on the theme's plate, 16 points wider on each side and
// 10 taller above and below, and shrinks to 0.97 while pressed. Neumorphic: a raised plate that
// sinks while pressed (ease-out, 0.1 s). Otherwise: a primary-tinted plate whose tint deepens while
// pressed, the whole button casting a tinted shadow (spring). A highlighted button (the one a
// screen suggests) writes its label in the accent; a platform symbol, when named, stands before
// the label in the label's colour.
T.Button {
    id: button

    property appTheme theme: ThemeScope.theme
    property color labelColor: highlighted ? theme.look.accentTextColor : theme.primaryTextColor
    property string symbol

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

    contentItem: Item {
        implicitWidth: label.implicitWidth
        implicitHeight: label.implicitHeight

        Row {
            id: label
            anchors.centerIn: parent
            spacing: button.theme.look.space.compact

            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: button.symbol.length > 0
                symbol: button.symbol
                color: button.labelColor
                size: 18
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                font: button.font
                color: button.labelColor
            }
        }
    }

    background: ShadowedPlate {
        look: button.down ? button.theme.look.buttonPressed : button.theme.look.button
    }
}
