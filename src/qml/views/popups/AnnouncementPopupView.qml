pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// The announcement card over a dimmed window: the priority badge, the title, a scrolling body
// (picture, text, date) and the choices. An urgent announcement offers only "知道了". Texts are
// shown as plain text, never as markup. The view only reports; its owner acts.
Item {
    id: view

    required property appTheme theme
    ThemeScope.theme: view.theme
    required property announcementEntry entry

    signal readRequested()
    signal ignoreRequested()
    signal postponeRequested(int hours)
    signal backdropClicked()

    Rectangle {
        objectName: "announcementBackdrop"
        anchors.fill: parent
        color: view.theme.look.veilColor
        opacity: 0.5

        MouseArea {
            anchors.fill: parent
            onClicked: view.backdropClicked()
        }
    }

    ShadowedPlate {
        anchors.fill: card
        radius: view.theme.look.corner.dialog
        fillColor: view.theme.backgroundColor
        shadowColor: ColorOpacity.scaled(view.theme.look.veilColor, 0.2)
        shadowRadius: 20
        shadowOffset: Qt.point(0, 10)
    }

    Item {
        id: card

        objectName: "announcementCard"
        readonly property color fillColor: view.theme.backgroundColor
        width: Math.min(view.width - 48, 520)
        height: Math.min(column.implicitHeight, view.height - 48)
        anchors.centerIn: parent

        // Clicks on the card never reach the backdrop.
        MouseArea {
            anchors.fill: parent
        }

        Column {
            id: column
            width: parent.width

            Column {
                width: parent.width
                topPadding: view.theme.look.space.extraWide
                bottomPadding: view.theme.look.space.large
                spacing: view.theme.look.space.small

                CapsuleBadge {
                    objectName: "announcementBadge"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: view.entry.showsBadge
                    text: view.entry.badgeText
                    symbol: view.entry.badgeSymbol
                    fill: view.entry.badgeColor
                    fontSize: view.theme.look.text.caption
                    horizontalPadding: view.theme.look.space.medium
                    verticalPadding: view.theme.look.space.tight
                }
                Text {
                    objectName: "announcementTitle"
                    x: 16
                    width: parent.width - 32
                    text: view.entry.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: view.theme.look.text.title2
                    font.bold: true
                    color: view.theme.primaryTextColor
                }
            }
            Rectangle {
                width: parent.width
                height: 1
                color: ColorOpacity.scaled(view.theme.secondaryTextColor, 0.3)
            }
            Flickable {
                id: body

                objectName: "announcementBody"
                width: parent.width
                height: Math.min(bodyColumn.implicitHeight, 300)
                contentHeight: bodyColumn.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                Column {
                    id: bodyColumn
                    width: body.width
                    padding: view.theme.look.space.large
                    spacing: view.theme.look.space.large

                    AnnouncementPicture {
                        objectName: "announcementPicture"
                        width: parent.width - 32
                        height: implicitHeight
                        source: view.entry.imageSource
                        loadingHeight: 100
                    }
                    Text {
                        objectName: "announcementContent"
                        width: parent.width - 32
                        text: view.entry.content
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: view.theme.look.text.callout
                        color: view.theme.secondaryTextColor
                    }
                    Text {
                        objectName: "announcementDate"
                        width: parent.width - 32
                        horizontalAlignment: Text.AlignRight
                        text: view.entry.fullDateText
                        textFormat: Text.PlainText
                        font.pixelSize: view.theme.look.text.caption
                        color: ColorOpacity.scaled(view.theme.secondaryTextColor, 0.6)
                    }
                }
            }
            Rectangle {
                width: parent.width
                height: 1
                color: ColorOpacity.scaled(view.theme.secondaryTextColor, 0.3)
            }
            Column {
                width: parent.width
                padding: view.theme.look.space.wide
                spacing: view.theme.look.space.medium

                PopupActionButton {
                    objectName: "announcementReadButton"
                    width: parent.width - 40
                    filled: true
                    text: "知道了"
                    onClicked: view.readRequested()
                }
                Row {
                    visible: !view.entry.isUrgent
                    width: parent.width - 40
                    spacing: view.theme.look.space.medium

                    PopupActionButton {
                        objectName: "announcementPostponeButton"
                        width: (parent.width - 12) / 2
                        symbol: "clock"
                        text: "稍后提醒"
                        onClicked: postponeSheet.open()
                    }
                    PopupActionButton {
                        objectName: "announcementIgnoreButton"
                        width: (parent.width - 12) / 2
                        symbol: "eye.slash"
                        text: "不再显示"
                        onClicked: view.ignoreRequested()
                    }
                }
            }
        }
    }

    // "稍后提醒": how long to wait; "取消" (or Esc, or a click outside) reports nothing.
    ThemedSheet {
        id: postponeSheet

        objectName: "postponeSheet"
        theme: view.theme
        title: "稍后提醒"
        leadingText: "取消"
        heightShare: 0.3
        onLeadingClicked: postponeSheet.close()

        Column {
            anchors.fill: parent
            anchors.margins: view.theme.look.space.large
            spacing: view.theme.look.space.snug

            Repeater {
                model: [{text: "1小时后", hours: 1, name: "postponeOneHour"},
                        {text: "6小时后", hours: 6, name: "postponeSixHours"},
                        {text: "明天", hours: 24, name: "postponeTomorrow"}]

                PopupActionButton {
                    required property var modelData
                    objectName: modelData.name
                    width: parent.width
                    theme: view.theme
                    text: modelData.text
                    onClicked: {
                        postponeSheet.close();
                        view.postponeRequested(modelData.hours);
                    }
                }
            }
        }
    }
}
