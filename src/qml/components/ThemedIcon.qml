pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// A symbol, or in the pink cartoon theme the cartoon image that stands for it when one is named
// (drawn in its own colours, fitted into size × size).
Item {
    id: themedIcon

    property appTheme theme: ThemeScope.theme
    required property string systemName
    property string kawaiiName: ""
    property real size: 24
    // The symbol's colour; the theme's main text colour when left transparent.
    property color color: "transparent"

    readonly property bool showsCartoon: theme.isKawaiiPink && kawaiiName.length > 0

    implicitWidth: size
    implicitHeight: size

    Image {
        visible: themedIcon.showsCartoon
        anchors.fill: parent
        source: themedIcon.showsCartoon ? KawaiiIcon.source(themedIcon.kawaiiName) : ""
        sourceSize.width: themedIcon.size * 2
        sourceSize.height: themedIcon.size * 2
        fillMode: Image.PreserveAspectFit
    }
    SymbolIcon {
        visible: !themedIcon.showsCartoon
        anchors.fill: parent
        symbol: themedIcon.systemName
        size: themedIcon.size
        color: themedIcon.color.a > 0 ? themedIcon.color : themedIcon.theme.primaryTextColor
    }
}
