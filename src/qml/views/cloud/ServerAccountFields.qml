pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lyrabox

// The "认证" section of both server forms: the user name and the password, masked unless the eye
// button shows it.
FormSection {
    id: account

    required property ServerForm form
    property bool showPassword: false

    header: "认证"

    TextField {
        objectName: "usernameField"
        width: parent.width
        placeholderText: "用户名"
        text: account.form.username
        inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
        onTextEdited: account.form.username = text
    }
    RowLayout {
        width: parent.width

        TextField {
            objectName: "passwordField"
            Layout.fillWidth: true
            placeholderText: "密码"
            text: account.form.password
            echoMode: account.showPassword ? TextInput.Normal : TextInput.Password
            inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText | Qt.ImhSensitiveData
            onTextEdited: account.form.password = text
        }
        ToolButton {
            id: showPasswordButton
            objectName: "showPasswordButton"
            flat: true
            contentItem: SymbolIcon {
                symbol: account.showPassword ? "eye.slash" : "eye"
                color: account.theme.look.accentSymbolColor
                size: 20
            }
            onClicked: account.showPassword = !account.showPassword

            ThemedToolTip {
                theme: account.theme
                visible: showPasswordButton.hovered
                text: account.showPassword ? "隐藏密码" : "显示密码"
            }
        }
    }
}
