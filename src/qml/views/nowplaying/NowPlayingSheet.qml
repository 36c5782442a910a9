pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// A sheet of the now-playing screen: rises from the bottom over a dimmed screen, half height or
// nearly full height, and closes with Esc or a click outside it, as desktop users expect.
Popup {
    id: sheet

    property bool fullHeight: false
    // What the sheet shows; made when the sheet first opens, so an unopened sheet costs nothing.
    property Component body
    // Height of a half sheet; a full sheet leaves a strip of the screen above it.
    property real preferredHeight: parent ? parent.height * 0.5 : 400

    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: parent ? parent.width : 0
    height: fullHeight && parent ? parent.height - 40 : preferredHeight
    x: 0
    y: parent ? parent.height - height : 0
    padding: 0

    property bool hasOpened: false

    onVisibleChanged: {
        if (visible)
            hasOpened = true;
    }

    contentItem: BoundLoader {
        active: sheet.hasOpened
        sourceComponent: sheet.body
    }

    background: Rectangle {
        color: ThemeScope.theme.look.stageSheetColor
        radius: ThemeScope.theme.look.corner.large

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.topMargin: ThemeScope.theme.look.space.compact
            width: 36
            height: 5
            radius: 2.5
            color: ThemeScope.theme.look.stageHandleColor
        }
    }

    Overlay.modal: Rectangle {
        color: ColorOpacity.scaled(ThemeScope.theme.look.veilColor, 0.4)
    }

    enter: Transition {
        NumberAnimation {
            property: "y"
            from: sheet.parent ? sheet.parent.height : 0
            to: sheet.parent ? sheet.parent.height - sheet.height : 0
            duration: 220
            easing.type: Easing.OutCubic
        }
    }
    exit: Transition {
        NumberAnimation {
            property: "y"
            to: sheet.parent ? sheet.parent.height : 0
            duration: 180
            easing.type: Easing.InCubic
        }
    }
}
