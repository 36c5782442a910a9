pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// A short confirmation on a capsule, in the theme's text colour with the background's colour on
// it, so it reads in light and dark alike. It fades in while shown is true and out after, and
// says when it has come fully into view.
Item {
    id: toast

    property appTheme theme: ThemeScope.theme
    required property string text
    property bool shown: false

    signal presented()

    onOpacityChanged: {
        if (toast.opacity === 1)
            toast.presented();
    }
    // Shown again as it was about to fade, it is already whole: its opacity does not change.
    onShownChanged: {
        if (toast.shown && toast.opacity === 1)
            toast.presented();
    }

    implicitWidth: label.implicitWidth + 2 * 18
    implicitHeight: label.implicitHeight + 2 * 10
    opacity: shown ? 1 : 0
    visible: opacity > 0

    Behavior on opacity {
        NumberAnimation {
            duration: 180
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: ColorOpacity.scaled(toast.theme.primaryTextColor, 0.88)
    }
    Text {
        id: label
        anchors.centerIn: parent
        text: toast.text
        textFormat: Text.PlainText
        font.pixelSize: toast.theme.look.text.notice
        font.weight: Font.Medium
        color: toast.theme.backgroundColor
    }
}
