pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// The application's segmented control: one segment per option sharing the row's width, the
// selected one highlighted. A tap asks for that option (also when it is already selected); the
// owner sets `selection`. Options compare by ===, so pass distinct values (enum cases, strings).
Item {
    id: picker

    property appTheme theme: ThemeScope.theme
    required property var options
    property var selection
    // The text of each option's segment, in the order of `options`, shown as it is.
    property var labels: picker.options.map(option => String(option))

    signal selectionRequested(var option)

    // Every segment as wide as the widest caption needs, so the picker has a real size of its own
    // when the layout gives it none.
    readonly property real segmentImplicitWidth: captions.implicitWidth + 16
    implicitWidth: Math.max(1, options.length) * segmentImplicitWidth + 8
    implicitHeight: captionHeight.implicitHeight + 20 + 8

    // Every caption in its selected (heaviest) weight, unseen: the column is as wide as the widest.
    Column {
        id: captions
        opacity: 0
        enabled: false

        Repeater {
            model: picker.options

            delegate: Text {
                required property int index
                text: picker.labels[index]
                textFormat: Text.PlainText
                font.pixelSize: picker.theme.look.text.subheadline
                font.weight: Font.DemiBold
            }
        }
    }
    Text {
        id: captionHeight
        visible: false
        text: " "
        font.pixelSize: picker.theme.look.text.subheadline
    }

    ShadowedPlate {
        anchors.fill: parent
        look: picker.theme.look.segmentedTrack
    }

    Row {
        id: segments
        x: 4
        y: 4
        width: picker.width - 8

        Repeater {
            model: picker.options

            delegate: Item {
                id: segment

                required property var modelData
                required property int index
                readonly property bool selected: picker.selection === modelData

                width: segments.width / Math.max(1, picker.options.length)
                height: picker.height - 8

                ShadowedPlate {
                    anchors.fill: parent
                    opacity: segment.selected ? 1 : 0
                    look: picker.theme.look.segmentedSelection

                    Behavior on opacity {
                        NumberAnimation { duration: 200; easing.type: Easing.InOutQuad }
                    }
                }
                Text {
                    id: caption
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.width - 8)
                    elide: Text.ElideRight
                    text: picker.labels[segment.index]
                    textFormat: Text.PlainText
                    font.pixelSize: picker.theme.look.text.subheadline
                    font.weight: segment.selected ? Font.DemiBold : Font.Normal
                    color: !segment.selected ? picker.theme.secondaryTextColor
                         : picker.theme.useNeumorphism ? picker.theme.primaryTextColor : picker.theme.look.accentTextColor
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: picker.selectionRequested(segment.modelData)
                }
            }
        }
    }
}
