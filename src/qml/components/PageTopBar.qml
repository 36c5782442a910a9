import QtQuick
import Lyrabox

// The bar over a pushed page: a back button at the leading edge and the page's title in the middle.
Item {
    id: bar

    property appTheme theme: ThemeScope.theme
    required property string title

    signal backRequested

    implicitHeight: 44

    Item {
        objectName: "backButton"
        width: 44
        height: 44

        SymbolIcon {
            anchors.centerIn: parent
            symbol: "chevron.left"
            color: bar.theme.primaryColor
            size: 20
        }
        MouseArea {
            anchors.fill: parent
            onClicked: bar.backRequested()
        }
    }
    ThemedText {
        anchors.centerIn: parent
        width: Math.min(implicitWidth, bar.width - 120)
        theme: bar.theme
        text: bar.title
        elide: Text.ElideRight
        font.pixelSize: 17
        font.bold: true
    }
}
