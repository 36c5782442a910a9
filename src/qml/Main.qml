pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import Lyrabox

// The one window: the themed root and, beside it, the update and announcement pop-up layers,
// which keep the classic theme whatever theme the root shows. LyraboxApp sizes the window (a
// portrait default, then the size the user left it at) and shows it.
Window {
    id: window

    minimumWidth: 360
    minimumHeight: 560
    title: "Lyrabox"
    color: ThemeManager.backgroundColor

    // The controls that keep the style's own drawing (text fields, flat text buttons, form rows,
    // busy indicators) take their colours from the active theme, so they follow its accent and its
    // dark appearance like the kit does; switches, sliders, drop-down lists, menus and tooltips are
    // the kit's own.
    palette.window: ThemeManager.currentTheme.backgroundColor
    palette.windowText: ThemeManager.currentTheme.look.readableTextColor
    palette.base: ThemeManager.currentTheme.surfaceColor
    palette.alternateBase: ThemeManager.currentTheme.backgroundColor
    palette.text: ThemeManager.currentTheme.look.readableTextColor
    palette.placeholderText: ThemeManager.currentTheme.look.readableSecondaryTextColor
    palette.button: ThemeManager.currentTheme.surfaceColor
    palette.buttonText: ThemeManager.currentTheme.look.readableTextColor
    palette.brightText: ThemeManager.currentTheme.look.onAccentColor
    palette.highlight: ThemeManager.currentTheme.primaryColor
    palette.highlightedText: ThemeManager.currentTheme.look.readableOnAccentColor
    palette.link: ThemeManager.currentTheme.look.accentTextColor
    palette.mid: ThemeManager.currentTheme.look.readableSecondaryTextColor
    palette.toolTipBase: ThemeManager.currentTheme.surfaceColor
    palette.toolTipText: ThemeManager.currentTheme.look.readableTextColor
    palette.disabled.text: ThemeManager.currentTheme.look.readableSecondaryTextColor
    palette.disabled.windowText: ThemeManager.currentTheme.look.readableSecondaryTextColor
    palette.disabled.buttonText: ThemeManager.currentTheme.look.readableSecondaryTextColor

    // Everything inside the root takes the active theme; the pop-up layers beside it stay classic.
    ThemedRootView {
        objectName: "themedRootView"
        anchors.fill: parent
        ThemeScope.theme: ThemeManager.currentTheme
    }

    UpdatePopupContainer {
        objectName: "updatePopupContainer"
        anchors.fill: parent
    }

    // Shows nothing while an update is mandatory: the forced-update page is never covered.
    AnnouncementPopupContainer {
        objectName: "announcementPopupContainer"
        anchors.fill: parent
    }

    // What the program has to tell about its own files (saving failed, a damaged file restored),
    // one notice at a time; closing it brings the next. Beside the themed root, in the classic
    // theme, as the pop-up layers are.
    Item {
        anchors.fill: parent

        ThemedAlert {
            id: noticeAlert
            objectName: "userNoticeAlert"
            theme: ThemeManager.defaultTheme
            title: "提示"
            message: UserNotices.current
            cancelText: ""
            confirmText: "好"
            destructive: false
            onClosed: UserNotices.dismiss()
            Component.onCompleted: {
                if (UserNotices.current.length > 0)
                    noticeAlert.open();
            }

            Connections {
                target: UserNotices
                function onCurrentChanged() {
                    if (UserNotices.current.length > 0)
                        noticeAlert.open();
                }
            }
        }
    }

    // Space plays or pauses, except while a text field takes the key; the media keys come through
    // the desktop's media controls.
    Shortcut {
        objectName: "playPauseShortcut"
        sequence: "Space"
        onActivated: LyraboxViewModel.togglePlayPause()
    }
    Shortcut {
        objectName: "previousShortcut"
        sequence: "Ctrl+Left"
        onActivated: LyraboxViewModel.previous()
    }
    Shortcut {
        objectName: "nextShortcut"
        sequence: "Ctrl+Right"
        onActivated: LyraboxViewModel.next()
    }
    Shortcut {
        objectName: "quitShortcut"
        sequence: "Ctrl+Q"
        onActivated: Qt.quit()
    }
}
