pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// The title bar of a screen: an optional back chevron, the title in the middle, and the screen's
// own controls at each end (put them in `leading` and `trailing`). Its colours are the theme's
// navigation-bar colours.
Item {
    id: bar

    property appTheme theme: ThemeScope.theme
    property string title: ""
    property bool showsBack: false
    property alias leading: leadingRow.data
    property alias trailing: trailingRow.data

    signal backRequested()

    implicitWidth: 360
    implicitHeight: 52

    Rectangle {
        anchors.fill: parent
        color: ThemedBarAppearance.navigationBarColor(bar.theme)
    }
    Row {
        id: leadingRow
        anchors.left: parent.left
        anchors.leftMargin: bar.theme.look.space.small
        anchors.verticalCenter: parent.verticalCenter
        spacing: bar.theme.look.space.small

        BarIconButton {
            objectName: "navigationBackButton"
            visible: bar.showsBack
            theme: bar.theme
            symbol: "chevron.left"
            toolTip: "返回"
            onClicked: bar.backRequested()
        }
    }
    Text {
        anchors.centerIn: parent
        width: Math.max(0, bar.width - 2 * Math.max(leadingRow.width, trailingRow.width) - 40)
        horizontalAlignment: Text.AlignHCenter
        text: bar.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: bar.theme.look.text.body
        font.bold: true
        color: ThemedBarAppearance.navigationTitleColor(bar.theme)
    }
    Row {
        id: trailingRow
        anchors.right: parent.right
        anchors.rightMargin: bar.theme.look.space.small
        anchors.verticalCenter: parent.verticalCenter
        spacing: bar.theme.look.space.medium
    }
}
