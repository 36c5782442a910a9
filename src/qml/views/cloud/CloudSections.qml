pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Lyrabox

// A cloud screen's sections: the picker above, the chosen section's content (`content`) below it.
// The screen's view model keeps which section is chosen.
ColumnLayout {
    id: sections

    property alias pickerName: picker.objectName
    property alias options: picker.options
    property alias selection: picker.selection
    property alias labels: picker.labels
    property alias content: loader.sourceComponent

    signal selectionRequested(var option)

    spacing: 0

    ThemedSegmentedPicker {
        id: picker
        Layout.fillWidth: true
        Layout.leftMargin: ThemeScope.theme.look.space.large
        Layout.rightMargin: ThemeScope.theme.look.space.large
        Layout.topMargin: ThemeScope.theme.look.space.small
        Layout.bottomMargin: ThemeScope.theme.look.space.small
        options: []
        onSelectionRequested: option => sections.selectionRequested(option)
    }
    BoundLoader {
        id: loader
        Layout.fillWidth: true
        Layout.fillHeight: true
    }
}
