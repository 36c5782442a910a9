pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// One round badge of the mini player's control fan: the symbol on a surface disc with a thin
// primary outline and a soft primary shadow. Highlighted (under the pointer) it grows to 108 %,
// with a full outline and a wider shadow; the symbol takes the primary colour when highlighted or
// `tinted`. Takes no pointer input; the fan's owner decides which badge is meant.
Item {
    id: badge

    property appTheme theme: ThemeScope.theme
    required property string symbol
    required property string label
    property bool highlighted: false
    property bool tinted: highlighted

    readonly property real size: 46

    implicitWidth: size
    implicitHeight: size
    scale: highlighted ? 1.08 : 1
    enabled: false
    Accessible.name: label
    Accessible.role: Accessible.Button

    Behavior on scale {
        SpringAnimation { spring: 6; damping: 0.45; epsilon: 0.005 }
    }

    ShadowedPlate {
        anchors.fill: parent
        radius: width / 2
        fillColor: ColorOpacity.scaled(badge.theme.surfaceColor, 0.92)
        borderColor: badge.highlighted ? badge.theme.look.accentSymbolColor : ColorOpacity.scaled(badge.theme.primaryColor, 0.25)
        borderWidth: 1.2
        shadowColor: ColorOpacity.scaled(badge.theme.primaryColor, 0.12)
        shadowRadius: badge.highlighted ? 8 : 4
        shadowOffset: Qt.point(0, 3)
    }
    SymbolIcon {
        anchors.centerIn: parent
        symbol: badge.symbol
        color: badge.tinted ? badge.theme.look.accentSymbolColor : badge.theme.look.readableSecondaryTextColor
        size: 18
    }
}
