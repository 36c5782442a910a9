pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// The inline title bar of a sheet: the title in the middle, "完成" at the trailing end, and
// optionally an action at the leading end.
Item {
    id: header

    required property string title
    property color titleColor: ThemeScope.theme.look.stageTextColor
    property string leadingText: ""
    property string trailingText: "完成"
    property color trailingColor: ThemeScope.theme.look.stageLinkColor
    property bool trailingEnabled: true

    signal leadingClicked()
    signal trailingClicked()

    implicitHeight: 52

    Text {
        anchors.centerIn: parent
        text: header.title
        color: header.titleColor
        font.pixelSize: ThemeScope.theme.look.text.body
        font.weight: Font.DemiBold
    }

    Button {
        objectName: "sheetLeadingButton"
        anchors.left: parent.left
        anchors.leftMargin: ThemeScope.theme.look.space.small
        anchors.verticalCenter: parent.verticalCenter
        visible: header.leadingText.length > 0
        flat: true
        text: header.leadingText
        palette.buttonText: header.trailingColor
        onClicked: header.leadingClicked()
    }

    Button {
        objectName: "sheetDoneButton"
        anchors.right: parent.right
        anchors.rightMargin: ThemeScope.theme.look.space.small
        anchors.verticalCenter: parent.verticalCenter
        flat: true
        enabled: header.trailingEnabled
        text: header.trailingText
        font.weight: Font.DemiBold
        palette.buttonText: header.trailingColor
        onClicked: header.trailingClicked()
    }
}
