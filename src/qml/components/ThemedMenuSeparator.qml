pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Lyrabox

// The line between groups of a ThemedMenu's entries. It lies in the pop-up layer: give it the
// menu's theme.
T.MenuSeparator {
    id: separator

    property appTheme theme: ThemeScope.theme

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    verticalPadding: theme.look.space.tight

    contentItem: Rectangle {
        implicitHeight: 1
        color: separator.theme.look.controlTrackColor
    }
}
