pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Lyrabox

// An on/off switch in the theme's colours: the track takes the accent when on and the theme's
// control track when off, a knob of the theme's knob colour slides across; a label, when given,
// stands on the left in the theme's readable text colour.
T.Switch {
    id: control

    property appTheme theme: ThemeScope.theme
    // The track's colour when on: the theme's accent, or another where a screen has its own accent.
    property color accent: theme.primaryColor

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding,
                            implicitIndicatorWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)
    padding: theme.look.space.tight
    spacing: theme.look.space.small

    indicator: Rectangle {
        objectName: "switchTrack"
        // Fixed size: the shape of the control, not a look.
        implicitWidth: 46
        implicitHeight: 28
        x: control.text.length > 0 ? control.width - width - control.rightPadding
                                   : control.leftPadding + (control.availableWidth - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: height / 2
        color: control.checked ? control.accent : control.theme.look.controlTrackColor
        opacity: control.enabled ? 1 : 0.5

        Behavior on color {
            ColorAnimation { duration: 150 }
        }

        Rectangle {
            objectName: "switchKnob"
            width: parent.height - 4
            height: width
            radius: width / 2
            x: 2 + control.visualPosition * (parent.width - width - 4)
            y: 2
            color: control.theme.look.controlKnobColor

            Behavior on x {
                enabled: !control.pressed
                NumberAnimation { duration: 150; easing.type: Easing.OutQuad }
            }
        }
    }

    contentItem: Text {
        rightPadding: control.text.length > 0 ? control.indicator.width + control.spacing : 0
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: control.theme.look.readableTextColor
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        opacity: control.enabled ? 1 : 0.5
    }
}
