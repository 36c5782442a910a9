pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// The picture of an application icon (empty name: the primary icon), fitted into its frame and
// rounded; the grey app symbol where the picture is missing.
Item {
    id: preview

    property string iconName: ""
    property real radius: 0
    readonly property url source: AppIconService.iconSource(preview.iconName)

    RoundedPicture {
        anchors.fill: parent
        visible: String(preview.source).length > 0
        source: preview.source
        radius: preview.radius
    }
    SymbolIcon {
        anchors.centerIn: parent
        visible: String(preview.source).length === 0
        symbol: "app.fill"
        size: Math.min(preview.width, preview.height)
        color: ThemeScope.theme.look.neutralColor
    }
}
