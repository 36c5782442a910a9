pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// The plate behind a segmented control, exactly its size: raised in the neumorphic look (the dark
// shadow first), otherwise a faint primary tint with a thin primary outline.
ShadowedPlate {
    property appTheme theme: ThemeScope.theme

    look: theme.look.segmentedPlate
}
