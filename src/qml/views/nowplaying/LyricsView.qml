pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Lyrabox

// The synchronised lyrics: every line, the one being sung large and white, the others fading and
// blurring with their distance from it; the list keeps the current line centred as it changes
// (the user may scroll freely in between). A double click on a line asks to seek there.
Item {
    id: view

    required property appTheme theme
    ThemeScope.theme: view.theme
    required property LyricsListModel lyrics

    signal seekRequested(int row)

    Column {
        anchors.centerIn: parent
        visible: view.lyrics.count === 0
        spacing: view.theme.look.space.small

        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: "text.bubble"
            size: 44
            color: ThemeScope.theme.look.stageSecondaryTextColor
        }
        Text {
            objectName: "lyricsEmptyTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "暂无歌词"
            color: ThemeScope.theme.look.stageTextColor
            font.pixelSize: view.theme.look.text.body
            font.weight: Font.DemiBold
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "当前歌曲没有可用的歌词"
            color: ThemeScope.theme.look.stageSecondaryTextColor
            font.pixelSize: view.theme.look.text.footnote
        }
    }

    ListView {
        id: list

        objectName: "lyricsList"
        anchors.fill: parent
        visible: view.lyrics.count > 0
        model: view.lyrics
        spacing: view.theme.look.space.wide
        clip: true
        cacheBuffer: 400
        topMargin: 100
        bottomMargin: 200
        highlightRangeMode: ListView.NoHighlightRange
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        readonly property int currentLine: view.lyrics.currentLineIndex

        // Centres the current line with an ease-in-out of 0.3 s.
        function centreCurrentLine(animated: bool) {
            const item = list.itemAtIndex(list.currentLine);
            let target;
            if (item) {
                target = item.y + item.height / 2 - list.height / 2;
            } else {
                list.positionViewAtIndex(list.currentLine, ListView.Center);
                return;
            }
            target = Math.max(list.originY - list.topMargin,
                              Math.min(target, list.contentHeight + list.originY + list.bottomMargin - list.height));
            scroll.stop();
            if (animated) {
                scroll.to = target;
                scroll.start();
            } else {
                list.contentY = target;
            }
        }

        onCurrentLineChanged: centreCurrentLine(true)
        onCountChanged: firstScroll.restart()
        Component.onCompleted: firstScroll.restart()

        NumberAnimation {
            id: scroll

            target: list
            property: "contentY"
            duration: 300
            easing.type: Easing.InOutQuad
        }
        Timer {
            id: firstScroll

            interval: 100
            onTriggered: list.centreCurrentLine(true)
        }

        delegate: Item {
            id: row

            required property int index
            required property string text
            required property bool isActive
            required property int distance

            readonly property real baseSize: ThemeService.lyricsFontSize
            readonly property bool alignLeft: ThemeService.lyricsAlignment === LyricsAlignment.Left
            readonly property real blurRadius: !ThemeService.lyricsBlurEnabled || isActive ? 0 : Math.min(distance * 0.8, 3)

            width: ListView.view.width
            height: line.implicitHeight

            // A line is drawn white and faded with its item's opacity, not with a translucent
            // colour: a blurred line is a layer, and a change of opacity only changes how the
            // layer is drawn, where a change of colour would draw and blur the line again at every
            // step of the fade. The blur's result is kept (cached) for the same reason, so a line
            // that does not change costs one picture per frame.
            Text {
                id: line

                width: parent.width - 32
                x: 16
                text: row.text
                wrapMode: Text.Wrap
                horizontalAlignment: row.alignLeft ? Text.AlignLeft : Text.AlignHCenter
                color: ThemeScope.theme.look.stageTextColor
                // The other lines fade only as far as the stage's secondary text: still readable
                // on any cover.
                opacity: row.isActive ? 1 : ThemeScope.theme.look.stageSecondaryTextColor.a
                font.pixelSize: row.isActive ? row.baseSize + 6 : row.baseSize
                font.bold: row.isActive
                scale: row.isActive ? 1 : 0.95
                layer.enabled: row.blurRadius > 0
                layer.effect: Component {
                    FastBlur {
                        radius: row.blurRadius * 2
                        cached: true
                    }
                }

                Behavior on scale { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }
                Behavior on opacity { NumberAnimation { duration: 250 } }
            }

            MouseArea {
                anchors.fill: parent
                onDoubleClicked: view.seekRequested(row.index)
            }
        }
    }
}
