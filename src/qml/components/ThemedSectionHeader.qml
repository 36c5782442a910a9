pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// A caption at the leading edge above a group of rows.
Item {
    id: header

    property appTheme theme: ThemeScope.theme
    required property string title

    implicitWidth: caption.implicitWidth + 8
    implicitHeight: caption.implicitHeight + 28

    Text {
        id: caption
        x: 4
        y: 20
        width: header.width - 8
        text: header.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: header.theme.look.text.subheadline
        font.weight: Font.DemiBold
        color: header.theme.secondaryTextColor
    }
}
