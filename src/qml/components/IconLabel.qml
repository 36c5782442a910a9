pragma ComponentBehavior: Bound
import QtQuick

import Lyrabox
// A title with a symbol before it.
Row {
    id: label

    required property string title
    required property string icon
    property color color: "black"
    property real fontSize: ThemeScope.theme.look.text.subheadline

    spacing: ThemeScope.theme.look.space.compact

    SymbolIcon {
        anchors.verticalCenter: parent.verticalCenter
        symbol: label.icon
        color: label.color
        size: label.fontSize * 1.1
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: label.title
        color: label.color
        font.pixelSize: label.fontSize
    }
}
