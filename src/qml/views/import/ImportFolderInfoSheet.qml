pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// How to add music: pick a folder and let the application scan it, the formats it reads, and how
// many songs are imported already (while there are any).
ThemedSheet {
    id: sheet

    required property string importedCountText
    required property string formatsText
    required property bool hasSongs

    objectName: "folderInfoSheet"
    title: "如何添加音乐"
    trailingText: "完成"
    heightShare: 0.6
    onTrailingClicked: sheet.close()

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true

        Column {
            id: column
            x: 16
            y: 16
            width: parent.width - 32
            spacing: sheet.theme.look.space.wide

            SymbolIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                symbol: "folder.badge.plus"
                size: 50
                color: sheet.theme.look.accentSymbolColor
            }
            ThemedText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                theme: sheet.theme
                text: "添加音乐文件夹"
                font.pixelSize: sheet.theme.look.text.title2
                font.bold: true
            }
            ThemedText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                theme: sheet.theme
                tone: ThemedText.Tone.Secondary
                text: "选择包含音乐文件的文件夹，App 会自动扫描导入"
                font.pixelSize: sheet.theme.look.text.subheadline
            }
            Rectangle {
                objectName: "importedCountCard"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: sheet.hasSongs
                width: countRow.implicitWidth + 32
                height: countRow.implicitHeight + 24
                radius: sheet.theme.look.corner.medium
                color: ColorOpacity.scaled(sheet.theme.secondaryTextColor, 0.1)

                Row {
                    id: countRow
                    anchors.centerIn: parent
                    spacing: sheet.theme.look.space.small

                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "music.note.list"
                        size: 18
                        color: sheet.theme.look.accentSymbolColor
                    }
                    ThemedText {
                        objectName: "importedCountText"
                        anchors.verticalCenter: parent.verticalCenter
                        theme: sheet.theme
                        text: sheet.importedCountText
                        font.pixelSize: sheet.theme.look.text.subheadline
                    }
                }
            }
            Column {
                spacing: sheet.theme.look.space.medium

                Repeater {
                    model: [
                        {symbol: "1.circle.fill", text: "点击右上角「+」→「选择文件夹导入」"},
                        {symbol: "2.circle.fill", text: "选择包含音乐的文件夹"},
                        {symbol: "3.circle.fill", text: "等待扫描导入完成"}
                    ]

                    delegate: Row {
                        id: step

                        required property var modelData

                        spacing: sheet.theme.look.space.small

                        SymbolIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: step.modelData.symbol
                            size: 18
                            color: sheet.theme.secondaryTextColor
                        }
                        ThemedText {
                            anchors.verticalCenter: parent.verticalCenter
                            theme: sheet.theme
                            tone: ThemedText.Tone.Secondary
                            text: step.modelData.text
                            font.pixelSize: sheet.theme.look.text.subheadline
                        }
                    }
                }
            }
            ThemedText {
                objectName: "infoFormatsText"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                theme: sheet.theme
                tone: ThemedText.Tone.Secondary
                text: sheet.formatsText
                font.pixelSize: sheet.theme.look.text.caption
            }
        }
    }
}
