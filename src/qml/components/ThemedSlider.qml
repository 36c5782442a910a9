pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Lyrabox

// A slider in the theme's colours: the groove in the theme's control track, the part up to the
// handle in the accent, a round handle of the theme's knob colour with an accent outline.
// Horizontal or vertical.
T.Slider {
    id: control

    property appTheme theme: ThemeScope.theme
    // The filled groove and the handle's outline: the theme's accent unless a screen shows another.
    property color accent: theme.primaryColor
    property color grooveColor: theme.look.controlTrackColor
    property color handleColor: theme.look.controlKnobColor

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitHandleWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitHandleHeight + topPadding + bottomPadding)
    padding: theme.look.space.compact

    handle: Rectangle {
        objectName: "sliderHandle"
        x: control.leftPadding + (control.horizontal ? control.visualPosition * (control.availableWidth - width)
                                                     : (control.availableWidth - width) / 2)
        y: control.topPadding + (control.horizontal ? (control.availableHeight - height) / 2
                                                    : control.visualPosition * (control.availableHeight - height))
        // Fixed size: the shape of the control, not a look.
        implicitWidth: 22
        implicitHeight: 22
        radius: width / 2
        color: control.handleColor
        border.color: control.accent
        border.width: control.pressed ? 2 : 1
        opacity: control.enabled ? 1 : 0.5
    }

    background: Item {
        x: control.leftPadding + (control.horizontal ? 0 : (control.availableWidth - width) / 2)
        y: control.topPadding + (control.horizontal ? (control.availableHeight - height) / 2 : 0)
        implicitWidth: control.horizontal ? 200 : 4
        implicitHeight: control.horizontal ? 4 : 200
        width: control.horizontal ? control.availableWidth : implicitWidth
        height: control.horizontal ? implicitHeight : control.availableHeight
        opacity: control.enabled ? 1 : 0.5

        Rectangle {
            objectName: "sliderGroove"
            anchors.fill: parent
            radius: 2
            color: control.grooveColor
        }
        Rectangle {
            objectName: "sliderFill"
            y: control.horizontal ? 0 : control.visualPosition * parent.height
            width: control.horizontal ? control.visualPosition * parent.width : parent.width
            height: control.horizontal ? parent.height : (1 - control.visualPosition) * parent.height
            radius: 2
            color: control.accent
        }
    }
}
