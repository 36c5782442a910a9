pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Lyrabox

// A drop-down list in the theme's colours: the closed box on the theme's button plate with a
// chevron; the open list on the theme's pop-up plate, the row under the pointer or the keys in
// the accent and the current choice in bold. A choice's text is its `textRole` value when one is
// named (gadgets included), else the choice itself. Rows are named "<box's name>Choice<index>".
T.ComboBox {
    id: control

    property appTheme theme: ThemeScope.theme

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)
    leftPadding: theme.look.space.medium
    rightPadding: theme.look.space.medium + indicator.width + spacing
    topPadding: theme.look.space.small
    bottomPadding: theme.look.space.small
    spacing: theme.look.space.small

    delegate: T.ItemDelegate {
        id: choice

        required property var modelData
        required property int index

        objectName: control.objectName + "Choice" + index
        width: ListView.view ? ListView.view.width : implicitWidth
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        padding: control.theme.look.space.small
        leftPadding: control.theme.look.space.medium
        text: control.textRole.length > 0 ? choice.modelData[control.textRole] : choice.modelData
        highlighted: control.highlightedIndex === index
        hoverEnabled: true

        contentItem: Text {
            text: choice.text
            textFormat: Text.PlainText
            font.pixelSize: control.theme.look.text.callout
            font.bold: control.currentIndex === choice.index
            color: choice.highlighted ? control.theme.look.readableOnAccentColor : control.theme.look.readableTextColor
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            objectName: "choicePlate"
            radius: control.theme.look.corner.small
            color: choice.highlighted ? control.theme.primaryColor : control.theme.look.popupColor
        }
    }

    indicator: SymbolIcon {
        x: control.width - width - control.theme.look.space.medium
        y: (control.height - height) / 2
        symbol: "chevron.down"
        color: control.theme.look.readableSecondaryTextColor
        size: 12
    }

    contentItem: Text {
        text: control.displayText
        textFormat: Text.PlainText
        font.pixelSize: control.theme.look.text.callout
        color: control.theme.look.readableTextColor
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }

    background: ShadowedPlate {
        implicitWidth: 150
        implicitHeight: 36
        look: control.down ? control.theme.look.buttonPressed : control.theme.look.button
    }

    popup: T.Popup {
        y: control.height + control.theme.look.space.tight
        width: control.width
        implicitHeight: Math.min(contentItem.implicitHeight + topPadding + bottomPadding,
                                 control.Window.height - 2 * control.theme.look.space.large)
        padding: control.theme.look.space.tight

        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: control.delegateModel
            currentIndex: control.highlightedIndex
            highlightMoveDuration: 0
            boundsBehavior: Flickable.StopAtBounds
        }

        background: Rectangle {
            objectName: "choiceListPlate"
            radius: control.theme.look.corner.medium
            color: control.theme.look.popupColor
            border.color: control.theme.look.controlTrackColor
            border.width: 1
        }
    }
}
