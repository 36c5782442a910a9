pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// One announcement of the history: badge and month-day date, the title (two lines at most), the
// start of the text (three lines at most) and "查看详情". The whole card answers a click.
Item {
    id: card

    required property appTheme theme
    ThemeScope.theme: card.theme
    required property announcementEntry entry

    signal clicked()

    implicitHeight: column.implicitHeight

    ThemedCard {
        anchors.fill: parent
        cornerRadius: 16
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: card.clicked()
    }
    Column {
        id: column
        width: parent.width
        padding: card.theme.look.space.large
        spacing: card.theme.look.space.medium

        Item {
            width: parent.width - 32
            height: Math.max(badge.visible ? badge.height : 0, date.height)

            CapsuleBadge {
                id: badge
                objectName: "historyBadge"
                visible: card.entry.showsBadge
                text: card.entry.badgeText
                fill: card.entry.badgeColor
                horizontalPadding: card.theme.look.space.small
                verticalPadding: 3
            }
            Text {
                id: date
                anchors.right: parent.right
                text: card.entry.shortDateText
                textFormat: Text.PlainText
                font.pixelSize: card.theme.look.text.caption
                color: ColorOpacity.scaled(card.theme.secondaryTextColor, 0.6)
            }
        }
        Text {
            width: parent.width - 32
            text: card.entry.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: card.theme.look.text.body
            font.bold: true
            color: card.theme.primaryTextColor
        }
        Text {
            width: parent.width - 32
            text: card.entry.content
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            font.pixelSize: card.theme.look.text.subheadline
            color: card.theme.secondaryTextColor
        }
        Row {
            objectName: "announcementDetailsLink"
            anchors.right: parent.right
            anchors.rightMargin: card.theme.look.space.large
            spacing: card.theme.look.space.tight

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "查看详情"
                textFormat: Text.PlainText
                font.pixelSize: card.theme.look.text.caption
                color: card.theme.look.accentTextColor
            }
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "chevron.right"
                size: 12
                color: card.theme.look.accentSymbolColor
            }
        }
    }
}
