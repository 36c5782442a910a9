pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// The desktop's rendering of the platform segmented control: a translucent grey track with the
// chosen segment on a raised white (dark: grey) thumb that slides over, thin separators between the
// other segments, each segment a symbol and a text. It only reports a tap; the owner sets
// `currentIndex`.
Item {
    id: control

    // One entry per segment: { icon: symbol name, displayName: text }.
    required property var segments
    property int currentIndex: 0
    property bool darkAppearance: false

    signal activated(int index)

    readonly property color labelColor: darkAppearance ? "white" : "black"
    readonly property real segmentWidth: width / Math.max(1, segmentCount)
    readonly property int segmentCount: segments ? segments.length : 0
    readonly property bool hasSelection: currentIndex >= 0 && currentIndex < segmentCount

    implicitWidth: 300
    implicitHeight: 32
    Accessible.role: Accessible.PageTabList

    Rectangle {
        anchors.fill: parent
        radius: 9
        color: control.darkAppearance ? Qt.rgba(118 / 255, 118 / 255, 128 / 255, 0.24)
                                      : Qt.rgba(118 / 255, 118 / 255, 128 / 255, 0.12)
    }

    // Separators sit between unselected neighbours only.
    Repeater {
        model: Math.max(0, control.segmentCount - 1)

        delegate: Rectangle {
            required property int index

            x: (index + 1) * control.segmentWidth - 0.5
            anchors.verticalCenter: control.verticalCenter
            width: 1
            height: 12
            radius: 0.5
            color: control.darkAppearance ? Qt.rgba(84 / 255, 84 / 255, 88 / 255, 0.65)
                                          : Qt.rgba(60 / 255, 60 / 255, 67 / 255, 0.3)
            opacity: control.hasSelection && (index === control.currentIndex || index + 1 === control.currentIndex)
                     ? 0 : 1

            Behavior on opacity {
                NumberAnimation { duration: 200 }
            }
        }
    }

    ShadowedPlate {
        id: thumb
        visible: control.hasSelection
        x: control.currentIndex * control.segmentWidth + 2
        y: 2
        width: control.segmentWidth - 4
        height: control.height - 4
        radius: 7
        fillColor: control.darkAppearance ? "#636366" : "white"
        shadowColor: Qt.rgba(0, 0, 0, 0.12)
        shadowRadius: 4
        shadowOffset: Qt.point(0, 2)
        secondShadowColor: Qt.rgba(0, 0, 0, 0.04)
        secondShadowRadius: 0.5
        secondShadowOffset: Qt.point(0, 1)

        Behavior on x {
            NumberAnimation { duration: 250; easing.type: Easing.OutCubic }
        }
    }

    Repeater {
        model: control.segments

        delegate: Item {
            id: segment

            required property var modelData
            required property int index
            readonly property bool selected: index === control.currentIndex

            x: index * control.segmentWidth
            width: control.segmentWidth
            height: control.height

            Row {
                anchors.centerIn: parent
                width: Math.min(implicitWidth, segment.width - 12)
                spacing: ThemeScope.theme.look.space.compact

                SymbolIcon {
                    id: symbol
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: segment.modelData.icon
                    size: 14
                    color: control.labelColor
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, segment.width - 12 - symbol.width - 6)
                    elide: Text.ElideRight
                    text: segment.modelData.displayName
                    textFormat: Text.PlainText
                    font.pixelSize: ThemeScope.theme.look.text.footnote
                    font.weight: segment.selected ? Font.DemiBold : Font.Medium
                    color: control.labelColor
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: control.activated(segment.index)
            }
        }
    }
}
