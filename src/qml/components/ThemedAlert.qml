pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// A modal alert in the middle of the window: a title, an optional message and two buttons, the
// cancelling one and the confirming one (red when destructive). Esc cancels. It lives in the
// window's overlay and takes the theme it is given.
Popup {
    id: alert

    property appTheme theme: ThemeScope.theme
    property string title: ""
    property string message: ""
    property string cancelText: "取消"
    property string confirmText: "确定"
    property bool destructive: true

    signal confirmed()
    signal cancelled()

    parent: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    width: parent ? Math.min(parent.width - 60, 320) : 300
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    padding: alert.theme.look.space.wide
    // Set by the confirming button, so that closing tells the two ways apart.
    property bool confirmedNow: false

    onAboutToShow: alert.confirmedNow = false
    onClosed: {
        if (!alert.confirmedNow)
            alert.cancelled();
    }

    background: Rectangle {
        radius: alert.theme.look.corner.sheet
        color: alert.theme.surfaceColor
        border.width: 1
        border.color: ColorOpacity.scaled(alert.theme.secondaryTextColor, 0.2)
    }

    contentItem: Column {
        spacing: alert.theme.look.space.large

        Text {
            width: alert.availableWidth
            horizontalAlignment: Text.AlignHCenter
            text: alert.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: alert.theme.look.text.body
            font.bold: true
            color: alert.theme.primaryTextColor
        }
        Text {
            objectName: "alertMessage"
            width: alert.availableWidth
            visible: text.length > 0
            horizontalAlignment: Text.AlignHCenter
            text: alert.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: alert.theme.look.text.notice
            color: alert.theme.secondaryTextColor
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: alert.theme.look.space.extraWide

            TextBarButton {
                objectName: "alertCancelButton"
                visible: alert.cancelText.length > 0
                theme: alert.theme
                text: alert.cancelText
                onClicked: alert.close()
            }
            TextBarButton {
                objectName: "alertConfirmButton"
                theme: alert.theme
                text: alert.confirmText
                emphasised: true
                destructive: alert.destructive
                onClicked: {
                    alert.confirmedNow = true;
                    alert.close();
                    alert.confirmed();
                }
            }
        }
    }
}
