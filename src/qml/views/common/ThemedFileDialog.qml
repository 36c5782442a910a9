pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// The desktop's file or folder picker in the colours of the application's theme (where Qt's own
// dialog shows rather than the desktop's), light or dark.
DesktopFileDialog {
    id: dialog

    property appTheme theme: ThemeManager.currentTheme

    ThemeScope.theme: dialog.theme
    backgroundColor: dialog.theme.backgroundColor
    surfaceColor: dialog.theme.surfaceColor
    textColor: dialog.theme.look.readableTextColor
    secondaryTextColor: dialog.theme.secondaryTextColor
    accentColor: dialog.theme.primaryColor
    highlightedTextColor: dialog.theme.look.readableOnAccentColor
}
