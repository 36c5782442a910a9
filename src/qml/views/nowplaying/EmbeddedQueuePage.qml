pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// The play queue of the current item: the whole queue in order, the playing entry marked; a click
// plays an entry, "清空" empties both queues. Fixed colours in every theme.
Item {
    id: page

    required property NowPlayingQueueModel queue

    Item {
        id: header

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: ThemeScope.theme.look.space.large
        height: 44

        Text {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: "播放队列"
            color: ThemeScope.theme.look.stageTextColor
            font.pixelSize: ThemeScope.theme.look.text.title3
            font.bold: true
        }
        Button {
            objectName: "clearQueueButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: page.queue.hasEntries
            flat: true
            text: "清空"
            palette.buttonText: ThemeScope.theme.look.stageAccentColor
            onClicked: page.queue.clearQueues()
        }
    }

    Column {
        anchors.centerIn: parent
        visible: !page.queue.hasEntries
        spacing: ThemeScope.theme.look.space.large

        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: "music.note.list"
            size: 50
            color: ColorOpacity.scaled(ThemeScope.theme.look.neutralColor, 0.5)
        }
        Text {
            text: "播放队列为空"
            color: ThemeScope.theme.look.stageSecondaryTextColor
            font.pixelSize: ThemeScope.theme.look.text.subheadline
        }
    }

    ListView {
        objectName: "queueList"
        anchors.top: header.bottom
        anchors.topMargin: ThemeScope.theme.look.space.medium
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: ThemeScope.theme.look.space.small
        anchors.rightMargin: ThemeScope.theme.look.space.small
        clip: true
        spacing: ThemeScope.theme.look.space.tight
        visible: page.queue.hasEntries
        model: page.queue
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        delegate: ItemDelegate {
            id: row

            required property int index
            required property string title
            required property string artist
            required property bool isPlaying

            width: ListView.view.width
            height: 56
            onClicked: page.queue.playRow(index)

            background: Rectangle {
                radius: ThemeScope.theme.look.corner.medium
                color: row.isPlaying ? ColorOpacity.scaled(ThemeScope.theme.look.stageTextColor, 0.1) : (row.hovered ? ColorOpacity.scaled(ThemeScope.theme.look.stageTextColor, 0.05) : "transparent")
            }
            contentItem: Row {
                spacing: ThemeScope.theme.look.space.medium

                Item {
                    width: 20
                    height: parent.height

                    SymbolIcon {
                        anchors.centerIn: parent
                        visible: row.isPlaying
                        symbol: "speaker.wave.2.fill"
                        size: 16
                        color: ThemeScope.theme.look.stageAccentColor
                    }
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: row.width - 60
                    spacing: ThemeScope.theme.look.space.hairline

                    Text {
                        width: parent.width
                        text: row.title
                        elide: Text.ElideRight
                        color: row.isPlaying ? ThemeScope.theme.look.stageAccentColor : ThemeScope.theme.look.stageTextColor
                        font.pixelSize: ThemeScope.theme.look.text.subheadline
                        font.weight: row.isPlaying ? Font.DemiBold : Font.Normal
                    }
                    Text {
                        width: parent.width
                        text: row.artist
                        elide: Text.ElideRight
                        color: ThemeScope.theme.look.stageSecondaryTextColor
                        font.pixelSize: ThemeScope.theme.look.text.caption
                    }
                }
            }
        }
    }
}
