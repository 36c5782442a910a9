pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lyrabox

// The frame of both server forms: the theme's background, a bar with "取消", the title and
// "保存", the form's sections in a scrolling column, the message of a save that stored nothing,
// and the question a plain-http address asks before the password is sent unencrypted. Esc cancels.
Rectangle {
    id: sheet

    // The floating mini player steps aside while this covers the tab.
    CoveringSheet.shown: visible

    required property ServerForm form
    required property string title
    property appTheme theme: ThemeScope.theme
    default property alias sections: column.data

    signal closeRequested()

    objectName: "serverFormSheet"
    color: theme.backgroundColor
    z: 50

    Keys.onEscapePressed: sheet.closeRequested()
    Component.onCompleted: forceActiveFocus()

    Connections {
        target: sheet.form

        function onFinished() {
            sheet.closeRequested();
        }
    }
    // Clicks never reach the screen below the sheet.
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
                    objectName: "cancelFormButton"
                    text: "取消"
                    onClicked: sheet.closeRequested()
                }
                Label {
                    Layout.fillWidth: true
                    text: sheet.title
                    textFormat: Text.PlainText
                    font.bold: true
                    horizontalAlignment: Text.AlignHCenter
                }
                ToolButton {
                    objectName: "saveFormButton"
                    text: "保存"
                    font.bold: true
                    enabled: sheet.form.isFormValid
                    onClicked: sheet.form.save()
                }
            }
        }
        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: column.implicitHeight + 32
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            Column {
                id: column

                x: 16
                y: 16
                width: parent.width - 32
                spacing: sheet.theme.look.space.wide

                Label {
                    objectName: "saveErrorText"
                    visible: sheet.form.saveError.length > 0
                    width: parent.width
                    text: sheet.form.saveError
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: sheet.theme.look.destructiveColor
                }
            }
        }
    }
    BoundLoader {
        anchors.fill: parent
        active: sheet.form.needsPlainHttpConfirmation
        sourceComponent: ConfirmationDialog {
            objectName: "plainHttpConfirmation"
            title: "不加密的连接"
            message: sheet.form.plainHttpQuestion
            confirmText: "仍然保存"
            onConfirmed: sheet.form.confirmPlainHttp()
            onCancelled: sheet.form.cancelPlainHttp()
        }
    }
}
