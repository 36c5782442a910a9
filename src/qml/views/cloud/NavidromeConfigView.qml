pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// The Navidrome server form: a new server, or the saved one whose id is `editingConfigId`. Its
// rules live in NavidromeConfigForm.
ServerFormSheet {
    id: view

    property string editingConfigId: ""

    form: NavidromeConfigForm {
        id: navidromeForm
    }
    title: navidromeForm.isEditing ? "编辑 Navidrome" : "添加 Navidrome"

    Component.onCompleted: {
        if (editingConfigId.length > 0)
            navidromeForm.edit(editingConfigId);
    }

    FormSection {
        header: "服务器信息"
        footer: "一般保持为 /rest；如果你做了反代并改变路径，可在此调整。"

        TextField {
            objectName: "nameField"
            width: parent.width
            placeholderText: "名称"
            text: navidromeForm.name
            onTextEdited: navidromeForm.name = text
        }
        TextField {
            objectName: "serverURLField"
            width: parent.width
            placeholderText: "服务器地址"
            text: navidromeForm.serverURL
            inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            onTextEdited: navidromeForm.serverURL = text
        }
        Label {
            visible: navidromeForm.addressProblem.length > 0
            width: parent.width
            text: navidromeForm.addressProblem
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: view.theme.look.text.caption
            color: view.theme.look.destructiveColor
        }
        TextField {
            objectName: "apiPathField"
            width: parent.width
            placeholderText: "API 路径"
            text: navidromeForm.apiBasePath
            inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            onTextEdited: navidromeForm.apiBasePath = text
        }
    }
    ServerAccountFields {
        form: navidromeForm
    }
    TestConnectionSection {
        form: navidromeForm
    }
    FormSection {
        visible: navidromeForm.isEditing

        ThemedSwitch {
            objectName: "enabledSwitch"
            theme: view.theme
            width: parent.width
            text: "启用此服务器"
            checked: navidromeForm.isEnabled
            onToggled: navidromeForm.isEnabled = checked
        }
    }
}
