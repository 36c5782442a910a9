pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// One version of the timeline: its dot (highlighted for the newest), "v" + version with the badges
// "最新", "当前" and "强制", the release date, and the release notes, which unfold under
// "查看更新内容" and fold again under "收起".
Item {
    id: row

    required property appTheme theme
    ThemeScope.theme: row.theme
    required property string versionText
    required property bool isLatest
    required property bool isCurrent
    required property bool isForceUpdate
    required property string dateText
    required property string releaseNotes
    required property bool hasReleaseNotes
    required property bool isExpanded

    signal toggleRequested()

    // The platform's standard green and red: badge colours stay the same in every theme.
    readonly property color latestColor: ThemeScope.theme.look.successColor
    readonly property color forcedColor: ThemeScope.theme.look.destructiveColor

    implicitHeight: content.implicitHeight + 16

    Item {
        y: 8
        width: 24
        height: 24

        Rectangle {
            objectName: "versionDot"
            anchors.centerIn: parent
            width: 14
            height: 14
            radius: 7
            color: row.isLatest ? row.theme.look.accentSymbolColor : ColorOpacity.scaled(row.theme.secondaryTextColor, 0.3)
        }
        Rectangle {
            anchors.fill: parent
            visible: row.isLatest
            radius: row.theme.look.corner.card
            color: ColorOpacity.scaled(row.theme.primaryColor, 0.3)
        }
    }

    Column {
        id: content

        x: 24 + 16
        y: 8
        width: row.width - x
        spacing: row.theme.look.space.small

        Row {
            spacing: row.theme.look.space.small

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: row.versionText
                textFormat: Text.PlainText
                font.pixelSize: row.theme.look.text.body
                font.bold: true
                color: row.theme.primaryTextColor
            }
            CapsuleBadge {
                objectName: "latestBadge"
                anchors.verticalCenter: parent.verticalCenter
                visible: row.isLatest
                text: "最新"
                fill: row.latestColor
            }
            CapsuleBadge {
                objectName: "currentBadge"
                anchors.verticalCenter: parent.verticalCenter
                visible: row.isCurrent
                text: "当前"
                fill: row.theme.primaryColor
                writingColor: row.theme.look.symbolOnAccentColor
            }
            CapsuleBadge {
                objectName: "forcedBadge"
                anchors.verticalCenter: parent.verticalCenter
                visible: row.isForceUpdate
                text: "强制"
                fill: row.forcedColor
            }
        }
        Text {
            text: row.dateText
            textFormat: Text.PlainText
            font.pixelSize: row.theme.look.text.caption
            color: ColorOpacity.scaled(row.theme.secondaryTextColor, 0.6)
        }
        TextBarButton {
            objectName: "releaseNotesToggle"
            visible: row.hasReleaseNotes
            implicitHeight: 24
            leftPadding: 0
            text: (row.isExpanded ? "收起" : "查看更新内容")
            Accessible.name: text
            onClicked: row.toggleRequested()

            SymbolIcon {
                anchors.left: parent.right
                anchors.verticalCenter: parent.verticalCenter
                symbol: row.isExpanded ? "chevron.up" : "chevron.down"
                size: 12
                color: row.theme.look.accentSymbolColor
            }
        }
        Rectangle {
            objectName: "releaseNotesPanel"
            visible: row.hasReleaseNotes && row.isExpanded
            width: parent.width
            height: notes.implicitHeight
            radius: row.theme.look.corner.card
            color: ColorOpacity.scaled(row.theme.surfaceColor, 0.5)

            Text {
                id: notes
                width: parent.width
                padding: row.theme.look.space.large
                text: row.releaseNotes
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                lineHeight: 1.25
                font.pixelSize: row.theme.look.text.subheadline
                color: row.theme.secondaryTextColor
            }
        }
    }
}
