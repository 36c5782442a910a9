pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lyrabox

// "测试连接" with its spinner or result mark, and the result line under it.
FormSection {
    id: test

    required property ServerForm form
    property appTheme theme: ThemeScope.theme
    readonly property bool succeeded: form.testResult === ServerForm.Success
    readonly property color resultColor: succeeded ? theme.look.successColor : theme.look.readableDestructiveColor

    Button {
        objectName: "testConnectionButton"
        width: parent.width
        flat: true
        enabled: !test.form.isTesting && test.form.isFormValid
        onClicked: test.form.testConnection()

        contentItem: RowLayout {
            Label {
                Layout.fillWidth: true
                text: "测试连接"
                color: parent.enabled ? palette.buttonText : palette.mid
            }
            BusyIndicator {
                visible: test.form.isTesting
                running: visible
                Layout.preferredWidth: 24
                Layout.preferredHeight: 24
            }
            SymbolIcon {
                visible: !test.form.isTesting && test.form.testResult !== ServerForm.None
                symbol: test.succeeded ? "checkmark.circle.fill" : "xmark.circle.fill"
                color: test.resultColor
                size: 20
            }
        }
    }
    Label {
        objectName: "testResultText"
        visible: test.form.testResult !== ServerForm.None
        width: parent.width
        text: test.form.testMessage
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: test.theme.look.text.caption
        color: test.resultColor
    }
}
