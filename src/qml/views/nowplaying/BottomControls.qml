pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// Queue, close and lyrics: the page buttons show which of their pages is current; the close button
// closes the player without touching playback.
Row {
    id: row

    required property appTheme theme
    ThemeScope.theme: row.theme
    required property int currentPage

    signal pageRequested(int page)
    signal dismissRequested()

    topPadding: row.theme.look.space.extraWide

    Repeater {
        model: [
            { name: "queueButton", symbol: "list.bullet", label: "队列", image: "queue", page: 0 },
            { name: "closeButton", symbol: "chevron.down", label: "收起", image: "chevronDown", page: -1 },
            { name: "lyricsButton", symbol: "text.bubble", label: "歌词", image: "lyrics", page: 2 }
        ]

        ScaleButton {
            id: button

            required property var modelData
            readonly property bool current: modelData.page === row.currentPage
            objectName: modelData.name
            width: row.width / 3

            onClicked: {
                if (modelData.page < 0)
                    row.dismissRequested();
                else
                    row.pageRequested(modelData.page);
            }

            // A symbol (a cartoon picture in the cartoon theme) over its label.
            contentItem: Item {
                implicitHeight: 44

                Column {
                    anchors.centerIn: parent
                    spacing: row.theme.look.space.tight

                    SymbolIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        visible: !row.theme.isKawaiiPink
                        symbol: button.modelData.symbol
                        size: 22
                        color: button.current ? ThemeScope.theme.look.stageTextColor : ThemeScope.theme.look.stageSecondaryTextColor
                    }
                    Image {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 28
                        height: 28
                        visible: row.theme.isKawaiiPink
                        source: visible ? KawaiiIcon.source(button.modelData.image) : ""
                        sourceSize.width: 56
                        sourceSize.height: 56
                        fillMode: Image.PreserveAspectFit
                        opacity: button.current || button.modelData.page < 0 ? 1 : 0.5
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: button.modelData.label
                        font.pixelSize: row.theme.look.text.caption2
                        color: button.current ? ThemeScope.theme.look.stageTextColor : ThemeScope.theme.look.stageSecondaryTextColor
                    }
                }
            }
            ThemedToolTip {
                visible: button.hovered
                text: button.modelData.label
            }
        }
    }
}
