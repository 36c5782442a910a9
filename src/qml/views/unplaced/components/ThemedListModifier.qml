pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// The background of a screen built as a list. QML lists draw no grouped background of their own to
// hide, so it is the same plain theme colour as any other screen's.
ThemedViewModifier {
}
