pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lyrabox

// "选择预设": the seven WebDAV presets; a tap hands the preset's position to the form and closes,
// "取消" or Esc closes without a choice.
Rectangle {
    id: sheet

    property appTheme theme: ThemeScope.theme

    signal selected(int index)
    signal closeRequested()

    objectName: "presetSheet"
    color: theme.backgroundColor

    Keys.onEscapePressed: sheet.closeRequested()
    Component.onCompleted: forceActiveFocus()

    MouseArea {
        anchors.fill: parent
    }
    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ToolBar {
            Layout.fillWidth: true

            RowLayout {
                anchors.fill: parent

                ToolButton {
                    objectName: "cancelPresetButton"
                    text: "取消"
                    onClicked: sheet.closeRequested()
                }
                Label {
                    Layout.fillWidth: true
                    text: "选择预设"
                    font.bold: true
                    horizontalAlignment: Text.AlignHCenter
                }
                Item {
                    Layout.preferredWidth: 48
                }
            }
        }
        ListView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: WebDAVPresetListModel {}
            ScrollBar.vertical: ScrollBar {}

            delegate: ItemDelegate {
                id: presetRow

                required property int index
                required property string name
                required property string presetDescription
                required property string symbolName

                objectName: "presetRow:" + name
                width: ListView.view.width
                onClicked: sheet.selected(index)

                contentItem: RowLayout {
                    spacing: sheet.theme.look.space.medium

                    SymbolIcon {
                        Layout.preferredWidth: 32
                        symbol: presetRow.symbolName
                        color: sheet.theme.look.accentSymbolColor
                        size: 24
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: sheet.theme.look.space.hairline

                        Label {
                            text: presetRow.name
                            textFormat: Text.PlainText
                            font.bold: true
                        }
                        Label {
                            text: presetRow.presetDescription
                            textFormat: Text.PlainText
                            font.pixelSize: sheet.theme.look.text.caption
                            opacity: 0.7
                        }
                    }
                    SymbolIcon {
                        symbol: "chevron.right"
                        color: palette.mid
                        size: 12
                    }
                }
            }
        }
    }
}
