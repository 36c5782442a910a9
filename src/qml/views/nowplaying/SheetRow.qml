pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// A clickable row of a dark sheet: no fill until hovered or pressed.
ItemDelegate {
    id: row

    background: Rectangle {
        color: row.down ? ThemeScope.theme.look.stagePressedRowColor : (row.hovered ? ThemeScope.theme.look.stageRowColor : "transparent")
    }
}
