pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// "打赏": thanks and the picture for tips, from the address the settings hold (none by default:
// then the indicator stays in its place). "关闭" closes the sheet.
Item {
    id: view

    required property appTheme theme

    ThemeScope.theme: view.theme
    signal doneRequested()

    AboutViewModel {
        id: about
    }

    ThemedBackground {
        anchors.fill: parent
    }
    ThemedNavigationBar {
        id: bar
        width: parent.width
        title: "打赏"
        trailing: [
            TextBarButton {
                objectName: "donateCloseButton"
                text: "关闭"
                onClicked: view.doneRequested()
            }
        ]
    }

    Flickable {
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: thanks.implicitHeight + 32
        clip: true

        Column {
            id: thanks
            y: 16
            width: parent.width
            spacing: view.theme.look.space.extraWide

            ThemedText {
                anchors.horizontalCenter: parent.horizontalCenter
                color: NamedColors.pink
                text: "💝 感谢支持"
                font.pixelSize: view.theme.look.text.title
                font.bold: true
            }
            ThemedText {
                anchors.horizontalCenter: parent.horizontalCenter
                tone: ThemedText.Tone.Secondary
                text: "您的支持是我最大的动力"
            }
            ThemedText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "微信扫码赞赏"
                font.pixelSize: view.theme.look.text.body
                font.weight: Font.DemiBold
            }
            RoundedPicture {
                objectName: "donatePicture"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 280
                height: 280
                source: about.donateImageAddress
                radius: view.theme.look.corner.card

                BusyIndicator {
                    anchors.centerIn: parent
                    running: parent.visible
                }
            }
            ThemedText {
                anchors.horizontalCenter: parent.horizontalCenter
                tone: ThemedText.Tone.Secondary
                text: "感谢您的慷慨支持！🙏"
            }
        }
    }
}
