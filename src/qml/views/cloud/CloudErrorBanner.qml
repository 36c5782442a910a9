pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// A service's error under its server group: a warning mark and the message, on a light orange
// card. No action: it goes when the error does.
Item {
    id: banner

    property appTheme theme: ThemeScope.theme
    required property string message
    readonly property color warningColor: banner.theme.look.warningColor

    visible: message.length > 0
    implicitHeight: visible ? text.implicitHeight + 24 : 0

    Rectangle {
        anchors.fill: parent
        anchors.leftMargin: banner.theme.look.space.medium
        anchors.rightMargin: banner.theme.look.space.medium
        radius: banner.theme.look.corner.control
        color: Qt.rgba(banner.warningColor.r, banner.warningColor.g, banner.warningColor.b, 0.1)

        SymbolIcon {
            id: mark

            x: 12
            anchors.verticalCenter: parent.verticalCenter
            symbol: "exclamationmark.triangle.fill"
            color: banner.warningColor
            size: 16
        }
        Text {
            id: text

            anchors.left: mark.right
            anchors.leftMargin: banner.theme.look.space.small
            anchors.right: parent.right
            anchors.rightMargin: banner.theme.look.space.medium
            anchors.verticalCenter: parent.verticalCenter
            text: banner.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: banner.theme.look.text.caption
            color: banner.theme.secondaryTextColor
        }
    }
}
