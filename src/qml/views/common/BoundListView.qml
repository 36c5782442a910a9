import QtQuick
import Lyrabox

// A ListView whose header and footer are given as `headerContent` and `footerContent`, which may
// be components of a file with `pragma ComponentBehavior: Bound`. Qt 6.4's ListView makes its
// header and footer in a context of its own, which a bound component refuses; so the header and
// footer here are this file's own components, which reach nothing outside themselves and so need
// no binding, and each makes the given one through a BoundLoader, in the context it was declared
// in. That is why this file, unlike the others, does not take the pragma. Each part sets its own
// size, as a header or footer of a ListView does.
ListView {
    property Component headerContent
    property Component footerContent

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
