pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// The WebDAV server form: a new server, or the saved one whose id is `editingConfigId`. Its rules
// live in WebDAVConfigForm; this lays out the fields, the test, the presets and the switch.
ServerFormSheet {
    id: view

    property string editingConfigId: ""
    property bool showPresets: false

    form: WebDAVConfigForm {
        id: webDAVForm
    }
    title: webDAVForm.isEditing ? "编辑服务器" : "添加服务器"

    Component.onCompleted: {
        if (editingConfigId.length > 0)
            webDAVForm.edit(editingConfigId);
    }

    FormSection {
        header: "服务器信息"
        footer: "根路径是音乐文件所在的目录，如 /dav/Music"

        TextField {
            objectName: "nameField"
            width: parent.width
            placeholderText: "名称"
            text: webDAVForm.name
            onTextEdited: webDAVForm.name = text
        }
        TextField {
            objectName: "serverURLField"
            width: parent.width
            placeholderText: "服务器地址"
            text: webDAVForm.serverURL
            inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            onTextEdited: webDAVForm.serverURL = text
        }
        Label {
            visible: webDAVForm.addressProblem.length > 0
            width: parent.width
            text: webDAVForm.addressProblem
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: view.theme.look.text.caption
            color: view.theme.look.destructiveColor
        }
        TextField {
            objectName: "portField"
            width: parent.width
            placeholderText: "端口（可选）"
            text: webDAVForm.port
            inputMethodHints: Qt.ImhDigitsOnly
            color: webDAVForm.portIsValid ? palette.text : view.theme.look.destructiveColor
            onTextEdited: webDAVForm.port = text
        }
        Label {
            visible: !webDAVForm.portIsValid
            width: parent.width
            text: "端口应为 1–65535 之间的数字，或留空"
            textFormat: Text.PlainText
            font.pixelSize: view.theme.look.text.caption
            color: view.theme.look.destructiveColor
        }
        TextField {
            objectName: "basePathField"
            width: parent.width
            placeholderText: "根路径"
            text: webDAVForm.basePath
            inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            onTextEdited: webDAVForm.basePath = text
        }
    }
    ServerAccountFields {
        form: webDAVForm
    }
    TestConnectionSection {
        form: webDAVForm
    }
    FormSection {
        header: "快速配置"
        footer: "选择常见 WebDAV 服务的预设配置"

        ItemDelegate {
            objectName: "presetButton"
            width: parent.width
            text: "选择预设配置"
            icon.source: "image://symbol/list.bullet.rectangle"
            icon.color: view.theme.look.readableTextColor
            onClicked: view.showPresets = true

            SymbolIcon {
                anchors.right: parent.right
                anchors.rightMargin: view.theme.look.space.small
                anchors.verticalCenter: parent.verticalCenter
                symbol: "chevron.right"
                color: palette.mid
                size: 12
            }
        }
    }
    FormSection {
        visible: webDAVForm.isEditing

        ThemedSwitch {
            objectName: "enabledSwitch"
            theme: view.theme
            width: parent.width
            text: "启用此服务器"
            checked: webDAVForm.isEnabled
            onToggled: webDAVForm.isEnabled = checked
        }
    }

    BoundLoader {
        parent: view
        anchors.fill: parent
        z: 60
        active: view.showPresets
        sourceComponent: PresetSelectionView {
            onSelected: index => {
                webDAVForm.applyPreset(index);
                view.showPresets = false;
            }
            onCloseRequested: view.showPresets = false
        }
    }
}
