import QtQuick
import Lyrabox

// Between the window and the tab container: the container draws with the active theme (whose
// classic colours follow the accent colour), and a switch of theme type builds the container
// afresh. The tab state lives here, outside the container, so the rebuilt container shows the tab
// and the settings pages the user had open.
Item {
    id: root

    // The theme type the container was built for (set once, then by each rebuild).
    property int builtThemeType: -1

    Component.onCompleted: builtThemeType = ThemeManager.currentThemeType

    ContentViewModel {
        id: tabState
    }

    Loader {
        id: container

        objectName: "themeContainer"
        anchors.fill: parent
        sourceComponent: contentView
    }

    Connections {
        target: ThemeManager

        function onCurrentThemeTypeChanged() {
            if (ThemeManager.currentThemeType === root.builtThemeType)
                return;
            root.builtThemeType = ThemeManager.currentThemeType;
            container.active = false;
            container.active = true;
        }
    }

    Component {
        id: contentView

        ContentView {
            objectName: "contentView"
            theme: ThemeManager.currentTheme
            rootTabs: tabState
        }
    }
}
