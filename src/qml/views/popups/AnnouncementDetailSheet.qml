pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// "公告详情": one announcement in full (badge, full date, title, picture, text), in a sheet that
// "关闭", Esc or a click outside closes. Reading it marks nothing.
ThemedSheet {
    id: sheet

    property announcementEntry entry

    title: "公告详情"
    trailingText: "关闭"
    heightShare: 0.85
    onTrailingClicked: sheet.close()

    Flickable {
        id: scroller

        objectName: "announcementDetailScroller"
        anchors.fill: parent
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Rectangle {
            width: scroller.width
            height: Math.max(scroller.height, column.implicitHeight)
            color: sheet.theme.backgroundColor
        }
        Column {
            id: column
            width: scroller.width
            padding: sheet.theme.look.space.large
            spacing: sheet.theme.look.space.large

            Item {
                width: parent.width - 32
                height: Math.max(badge.visible ? badge.height : 0, date.height)

                CapsuleBadge {
                    id: badge
                    objectName: "detailBadge"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: sheet.entry.showsBadge
                    theme: sheet.theme
                    text: sheet.entry.badgeText
                    symbol: sheet.entry.badgeSymbol
                    fill: sheet.entry.badgeColor
                    fontSize: sheet.theme.look.text.caption
                    horizontalPadding: sheet.theme.look.space.snug
                    verticalPadding: sheet.theme.look.space.tight
                }
                Text {
                    id: date
                    objectName: "detailDate"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: sheet.entry.fullDateText
                    textFormat: Text.PlainText
                    font.pixelSize: sheet.theme.look.text.caption
                    color: ColorOpacity.scaled(sheet.theme.secondaryTextColor, 0.6)
                }
            }
            Text {
                objectName: "detailTitle"
                width: parent.width - 32
                text: sheet.entry.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: sheet.theme.look.text.title2
                font.bold: true
                color: sheet.theme.primaryTextColor
            }
            Rectangle {
                width: parent.width - 32
                height: 1
                color: ColorOpacity.scaled(sheet.theme.secondaryTextColor, 0.3)
            }
            AnnouncementPicture {
                width: parent.width - 32
                height: implicitHeight
                source: sheet.entry.imageSource
                loadingHeight: 150
            }
            Text {
                objectName: "detailContent"
                width: parent.width - 32
                text: sheet.entry.content
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                lineHeight: 1.3
                font.pixelSize: sheet.theme.look.text.callout
                color: sheet.theme.secondaryTextColor
            }
        }
    }
}
