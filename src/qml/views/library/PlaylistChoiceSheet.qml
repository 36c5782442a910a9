pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// The sheet that asks which playlist the selected songs go to: the playlists of one type, a tap
// chooses one and closes the sheet; 取消, Esc or a click outside close it and change nothing.
Popup {
    id: sheet

    property appTheme theme: ThemeScope.theme
    // {id, name} maps.
    property var choices: []

    signal chosen(string playlistId)

    modal: true
    focus: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(360, (parent ? parent.width : 360) - 32)
    height: Math.min(480, column.implicitHeight + 32)
    padding: 16
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        radius: 16
        color: sheet.theme.backgroundColor
    }

    Column {
        id: column
        width: parent.width
        spacing: 8

        Item {
            width: parent.width
            height: 32

            ThemedText {
                anchors.verticalCenter: parent.verticalCenter
                theme: sheet.theme
                text: "添加到歌单"
                font.pixelSize: 17
                font.bold: true
            }
            ThemedText {
                objectName: "playlistSheetCancel"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                theme: sheet.theme
                tone: ThemedText.Tone.Accent
                text: "取消"
                font.pixelSize: 15

                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -8
                    onClicked: sheet.close()
                }
            }
        }
        ThemedText {
            visible: sheet.choices.length === 0
            theme: sheet.theme
            tone: ThemedText.Tone.Secondary
            text: "还没有歌单"
            font.pixelSize: 14
        }
        Repeater {
            model: sheet.choices

            Item {
                id: choice
                required property var modelData
                required property int index
                objectName: "playlistChoice" + index
                width: column.width
                height: 52

                ThemedRowModifier {
                    theme: sheet.theme
                }
                SymbolIcon {
                    id: listIcon
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "music.note.list"
                    color: sheet.theme.primaryColor
                    size: 20
                }
                ThemedText {
                    anchors.left: listIcon.right
                    anchors.leftMargin: 12
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    theme: sheet.theme
                    text: choice.modelData.name
                    elide: Text.ElideRight
                    font.pixelSize: 16
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        sheet.chosen(choice.modelData.id);
                        sheet.close();
                    }
                }
            }
        }
    }
}
