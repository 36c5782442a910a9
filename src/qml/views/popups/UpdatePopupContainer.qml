pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// The update pop-up layer, above the themed root and below the announcement layer. It shows
// nothing (and lets every click through) until the update service raises its pop-up: then the
// optional-update card, which grows from 90 % while it fades in, or, for a mandatory update, the
// forced-update page, which fades in and stays. It stands beside the themed root, so it keeps the
// classic theme whatever theme the user chose.
Item {
    id: container

    readonly property appTheme theme: ThemeManager.defaultTheme

    UpdatePopupViewModel {
        id: updateModel
    }

    // Each page is made the first time it shows, then kept: a start with no update to offer makes
    // neither. The layer around it exists from the start and does the fading.
    Item {
        objectName: "updatePopup"
        anchors.fill: parent
        visible: opacity > 0
        enabled: updateModel.showsPopup
        opacity: updateModel.showsPopup ? 1 : 0
        scale: updateModel.showsPopup ? 1 : 0.9

        Behavior on opacity {
            NumberAnimation { duration: 250; easing.type: Easing.OutCubic }
        }
        Behavior on scale {
            SpringAnimation { spring: 4.5; damping: 0.45; epsilon: 0.002 }
        }

        BoundLoader {
            id: updatePopup

            anchors.fill: parent
            active: updateModel.showsPopup || updatePopup.item !== null
            sourceComponent: UpdatePopupView {
                theme: container.theme
                versionLine: updateModel.versionLine
                releaseNotes: updateModel.releaseNotes
                hasReleaseNotes: updateModel.hasReleaseNotes
                onUpdateRequested: updateModel.openForUpdate()
                onSkipRequested: updateModel.skipVersion()
                onLaterRequested: updateModel.dismissUpdate()
            }
        }
    }

    Item {
        objectName: "forceUpdatePage"
        anchors.fill: parent
        visible: opacity > 0
        enabled: updateModel.showsForceUpdate
        opacity: updateModel.showsForceUpdate ? 1 : 0

        Behavior on opacity {
            NumberAnimation { duration: 250; easing.type: Easing.InOutQuad }
        }

        BoundLoader {
            id: forceUpdatePage

            anchors.fill: parent
            active: updateModel.showsForceUpdate || forceUpdatePage.item !== null
            sourceComponent: ForceUpdateView {
                theme: container.theme
                latestVersionText: updateModel.latestVersionText
                releaseNotes: updateModel.releaseNotes
                hasReleaseNotes: updateModel.hasReleaseNotes
                appIconSource: updateModel.appIconSource
                onUpdateRequested: updateModel.openForUpdate()
            }
        }
    }
}
