import QtQuick
import Lyrabox

// A ListView whose header and footer are given as `headerContent` and `footerContent`, which may
// be components of a file with `pragma ComponentBehavior: Bound`. Qt 6.4's ListView makes its
// header and footer in a context of its own, which a bound component refuses; so the header and
// footer here are this file's own components, which reach nothing outside themselves and so need
// no binding, and each makes the given one through a BoundLoader, in the context it was declared
// in. That is why this file, unlike the others, does not take the pragma. Each part sets its own
// size, as a header or footer of a ListView does.
//
// A header that changes its height (a count giving way to a selection bar and back) moves the
// list's start, and the list would stay where it was: scrolled into the new header, or past it
// once its old one was taken down. A list that showed its start shows it again; a list scrolled
// further keeps its rows where they were, as a ListView does by itself.
ListView {
    id: list

    property Component headerContent
    property Component footerContent

    QtObject {
        id: place

        // Whether the whole header was in view, as of the header's last settled height.
        property bool atStart: true
        property real headerHeight: 0
    }
    function notePlace(): void {
        if (list.headerItem && list.headerItem.height === place.headerHeight)
            place.atStart = list.contentY <= list.originY + 0.5;
    }
    onContentYChanged: list.notePlace()
    onOriginYChanged: list.notePlace()

    Connections {
        target: list.headerItem

        function onHeightChanged(): void {
            place.headerHeight = list.headerItem.height;
            if (place.atStart)
                list.positionViewAtBeginning();
        }
    }

    header: BoundLoader {
        followsItemWidth: true
        followsItemHeight: true
        // The view is known only once the list has made this part.
        sourceComponent: ListView.view ? (ListView.view as BoundListView).headerContent : null
    }
    footer: BoundLoader {
        followsItemWidth: true
        followsItemHeight: true
        sourceComponent: ListView.view ? (ListView.view as BoundListView).footerContent : null
    }
}
