pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// A modal sheet over the window: a bar with an optional text button at each end and the title in
// the middle, then the content. Esc or a click outside closes it (as dragging a sheet away
// does); the buttons only report, the owner decides whether the sheet closes. The sheet lives in
// the window's overlay, so it takes the theme it is given, not its ancestors'.
Popup {
    id: sheet

    property appTheme theme: ThemeScope.theme
    property string title: ""
    property string leadingText: ""
    property string trailingText: ""
    property bool trailingEnabled: true
    // Share of the window's height the sheet takes (a medium sheet by default).
    property real heightShare: 0.5
    default property alias content: body.data

    signal leadingClicked()
    signal trailingClicked()

    // What Return in a sheet's only field does: the trailing button's click, while it can be
    // clicked.
    function confirm(): void {
        if (sheet.trailingText.length > 0 && sheet.trailingEnabled)
            sheet.trailingClicked();
    }

    parent: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: parent ? Math.min(parent.width, 720) : 400
    height: parent ? Math.max(260, parent.height * heightShare) : 400
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    padding: 0

    background: Rectangle {
        radius: sheet.theme.look.corner.sheet
        color: sheet.theme.surfaceColor
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: parent.color
        }
    }

    contentItem: Item {
        Item {
            id: bar
            width: parent.width
            height: 52

            Text {
                anchors.centerIn: parent
                width: parent.width - 200
                horizontalAlignment: Text.AlignHCenter
                text: sheet.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: sheet.theme.look.text.body
                font.bold: true
                color: sheet.theme.primaryTextColor
            }
            TextBarButton {
                objectName: "sheetLeadingButton"
                anchors.left: parent.left
                anchors.leftMargin: sheet.theme.look.space.small
                anchors.verticalCenter: parent.verticalCenter
                theme: sheet.theme
                visible: sheet.leadingText.length > 0
                text: sheet.leadingText
                onClicked: sheet.leadingClicked()
            }
            TextBarButton {
                objectName: "sheetTrailingButton"
                anchors.right: parent.right
                anchors.rightMargin: sheet.theme.look.space.small
                anchors.verticalCenter: parent.verticalCenter
                theme: sheet.theme
                visible: sheet.trailingText.length > 0
                text: sheet.trailingText
                enabled: sheet.trailingEnabled
                emphasised: true
                onClicked: sheet.trailingClicked()
            }
        }
        Item {
            id: body
            anchors.top: bar.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
        }
    }
}
