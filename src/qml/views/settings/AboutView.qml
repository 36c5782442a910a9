pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// "关于": the product's name and version, the dedication and the developer. The donation sheet
// belongs to the screen but nothing opens it.
Item {
    id: page

    required property appTheme theme
    ThemeScope.theme: page.theme
    property bool showDonateSheet: false

    AboutViewModel {
        id: about
    }

    ThemedBackground {
        anchors.fill: parent
    }
    ThemedNavigationBar {
        id: bar
        width: parent.width
        title: "关于"
        showsBack: true
        onBackRequested: page.StackView.view.pop()
    }

    Flickable {
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: sections.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: sections
            x: 16
            y: 8
            width: parent.width - 32
            spacing: page.theme.look.space.large

            ThemedCard {
                width: parent.width
                height: header.implicitHeight + 32

                Column {
                    id: header
                    anchors.centerIn: parent
                    spacing: page.theme.look.space.large

                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "🎵"
                        font.pixelSize: 60 // glyph: the emoji stands for the app icon
                    }
                    ThemedText {
                        objectName: "aboutProductName"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "Aurelo Lyrabox"
                        font.pixelSize: page.theme.look.text.title2
                        font.bold: true
                    }
                    ThemedText {
                        objectName: "aboutVersionLine"
                        anchors.horizontalCenter: parent.horizontalCenter
                        tone: ThemedText.Tone.Secondary
                        text: about.versionLine
                        font.pixelSize: page.theme.look.text.subheadline
                    }
                }
            }

            ThemedCard {
                width: parent.width
                height: 52

                Row {
                    anchors.centerIn: parent
                    spacing: page.theme.look.space.compact

                    Text { text: "💝"; font.pixelSize: page.theme.look.text.body }
                    ThemedText {
                        objectName: "aboutDedication"
                        text: "献给 每一位爱音乐的人"
                        font.pixelSize: page.theme.look.text.body
                        font.weight: Font.Medium
                    }
                    Text { text: "💝"; font.pixelSize: page.theme.look.text.body }
                }
            }

            ThemedSettingsSection {
                width: parent.width
                title: "开发者"

                Repeater {
                    model: [
                        {symbol: "person.fill", label: "开发者", value: "Lyrabox 团队", id: "aboutDeveloper"},
                        {symbol: "envelope.fill", label: "邮箱", value: about.contactAddress, id: "aboutContact"}
                    ]

                    Item {
                        id: line
                        required property var modelData

                        objectName: line.modelData.id + "Row"
                        visible: line.modelData.value.length > 0
                        width: parent.width
                        height: visible ? 44 : 0

                        SymbolIcon {
                            id: lineIcon
                            x: 14
                            anchors.verticalCenter: parent.verticalCenter
                            width: 24
                            symbol: line.modelData.symbol
                            color: page.theme.secondaryTextColor
                            size: 17
                        }
                        ThemedText {
                            anchors.left: lineIcon.right
                            anchors.leftMargin: page.theme.look.space.small
                            anchors.verticalCenter: parent.verticalCenter
                            text: line.modelData.label
                            font.pixelSize: page.theme.look.text.body
                        }
                        ThemedText {
                            objectName: line.modelData.id
                            anchors.right: parent.right
                            anchors.rightMargin: page.theme.look.space.relaxed
                            anchors.verticalCenter: parent.verticalCenter
                            tone: ThemedText.Tone.Secondary
                            color: line.modelData.symbol === "envelope.fill" ? NamedColors.pink : page.theme.secondaryTextColor
                            text: line.modelData.value
                            font.pixelSize: line.modelData.symbol === "envelope.fill" ? page.theme.look.text.footnote : page.theme.look.text.body
                        }
                    }
                }
            }
        }
    }

    SettingsSheet {
        id: donateSheet
        theme: page.theme
        onClosed: page.showDonateSheet = false
    }
    onShowDonateSheetChanged: {
        if (page.showDonateSheet)
            donateSheet.show("DonateView.qml", 0.9);
    }
}
