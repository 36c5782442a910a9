import QtQuick
import QtQuick.Window
import Lyrabox

Window {
    id: window
    width: 1100
    height: 720
    minimumWidth: 720
    minimumHeight: 480
    visible: true
    title: "Lyrabox"

    // The screens' root: everything inside takes the active theme; pop-up layers stay classic.
    Item {
        objectName: "themedRoot"
        anchors.fill: parent
        ThemeScope.theme: ThemeManager.currentTheme

        ThemedBackground {
            anchors.fill: parent
        }
    }
}
