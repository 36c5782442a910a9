pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// Text in one of the theme's text colours: main text, secondary text, or the accent made readable.
Text {
    id: label

    enum Tone {
        Primary,
        Secondary,
        Accent
    }

    property appTheme theme: ThemeScope.theme
    property int tone: ThemedText.Tone.Primary

    color: tone === ThemedText.Tone.Secondary ? theme.secondaryTextColor
         : tone === ThemedText.Tone.Accent ? theme.look.accentTextColor : theme.primaryTextColor
}
