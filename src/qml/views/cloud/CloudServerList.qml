pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox
import QtQuick.Controls

// A cloud screen's servers section: the items given as `rows` (group titles, server rows, banners)
// one below the other, scrolling, with room at the end for the mini player.
Flickable {
    id: list

    property alias rows: column.data

    contentHeight: column.implicitHeight + 100
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    Column {
        id: column
        width: list.width
        spacing: ThemeScope.theme.look.space.small
    }
}
