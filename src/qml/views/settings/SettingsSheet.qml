pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// A sheet of the settings tab that shows a screen given by its file: the screen is made anew
// each time the sheet opens, with the theme as it starts, and its doneRequested() closes the
// sheet, as Esc or a click outside does.
Popup {
    id: sheet

    property appTheme theme: ThemeScope.theme

    function show(file: string, heightShare: real): void {
        sheet.heightShare = heightShare;
        screen.setSource(Qt.resolvedUrl(file), {theme: sheet.theme});
        sheet.open();
    }

    property real heightShare: 1.0

    parent: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: parent ? Math.min(parent.width, 720) : 400
    height: parent ? Math.max(260, (parent.height - 40) * heightShare) : 400
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    padding: 0
    onClosed: screen.source = ""

    background: Rectangle {
        radius: sheet.theme.look.corner.large
        color: sheet.theme.backgroundColor
    }
    Overlay.modal: Rectangle {
        color: ColorOpacity.scaled(sheet.theme.look.veilColor, 0.4)
    }

    contentItem: Loader {
        id: screen
        objectName: "settingsSheetScreen"
    }

    Connections {
        target: screen.item
        ignoreUnknownSignals: true
        function onDoneRequested() {
            sheet.close();
        }
    }
}
