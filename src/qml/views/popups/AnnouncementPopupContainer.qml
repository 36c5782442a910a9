pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// The announcement pop-up layer, above the update layer. It shows nothing (and lets every click
// through) until the announcement service puts an announcement up, and never while an update is
// mandatory. A choice makes the service put up the next announcement due, which the card then
// shows; the layer closes when none is left. It stands beside the themed root, so it keeps the
// classic theme whatever theme the user chose.
Item {
    id: container

    readonly property bool shown: popupModel.isShown
    // The announcement last put up: the card keeps showing it while it fades out.
    property announcementEntry entry

    Component.onCompleted: {
        if (popupModel.isShown)
            container.entry = popupModel.entry;
    }

    visible: opacity > 0
    enabled: shown
    opacity: shown ? 1 : 0
    scale: shown ? 1 : 0.9

    Behavior on opacity {
        NumberAnimation { duration: 250; easing.type: Easing.OutCubic }
    }
    Behavior on scale {
        SpringAnimation { spring: 4.5; damping: 0.45; epsilon: 0.002 }
    }

    AnnouncementPopupViewModel {
        id: popupModel

        onStateChanged: {
            if (popupModel.isShown)
                container.entry = popupModel.entry;
        }
    }

    // Made the first time an announcement shows, then kept: a start with none due makes no card.
    BoundLoader {
        id: card

        anchors.fill: parent
        active: container.shown || card.item !== null
        sourceComponent: AnnouncementPopupView {
            objectName: "announcementPopup"
            theme: ThemeManager.defaultTheme
            entry: container.entry
            onReadRequested: popupModel.markAsRead()
            onIgnoreRequested: popupModel.markAsIgnored()
            onPostponeRequested: hours => popupModel.postpone(hours)
            onBackdropClicked: popupModel.backdropClicked()
        }
    }
}
