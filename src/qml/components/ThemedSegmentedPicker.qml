pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// The application's segmented control: one segment per option sharing the row's width, the
// selected one highlighted. A tap asks for that option (also when it is already selected); the
// owner sets `selection`. Options compare by ===, so pass distinct values (enum cases, strings).
Item {
    id: picker

    property appTheme theme: ThemeManager.currentTheme
    required property var options
    property var selection
    // The text of an option's segment, shown as it is.
    property var label: option => String(option)

    signal selectionRequested(var option)

    implicitHeight: segments.implicitHeight + 8
    implicitWidth: segments.implicitWidth + 8

    ShadowedPlate {
        anchors.fill: parent
        radius: 10
        fillColor: picker.theme.useNeumorphism ? picker.theme.surfaceColor
                                              : ColorOpacity.scaled(picker.theme.surfaceColor, 0.5)
        borderColor: ColorOpacity.scaled(picker.theme.primaryColor, 0.2)
        borderWidth: picker.theme.useNeumorphism ? 0 : 1
        shadowColor: picker.theme.useNeumorphism ? picker.theme.lightShadow
                                                : ColorOpacity.scaled(picker.theme.primaryColor, 0.1)
        shadowRadius: 4
        shadowOffset: picker.theme.useNeumorphism ? Qt.point(-3, -3) : Qt.point(0, 2)
        secondShadowColor: picker.theme.useNeumorphism ? picker.theme.darkShadow : "transparent"
        secondShadowRadius: 4
        secondShadowOffset: Qt.point(3, 3)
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
                readonly property bool selected: picker.selection === modelData

                width: segments.width / Math.max(1, picker.options.length)
                implicitWidth: caption.implicitWidth + 16
                implicitHeight: caption.implicitHeight + 20
                height: implicitHeight

                ShadowedPlate {
                    anchors.fill: parent
                    opacity: segment.selected ? 1 : 0
                    radius: 8
                    fillColor: picker.theme.useNeumorphism ? picker.theme.backgroundColor
                                                          : ColorOpacity.scaled(picker.theme.primaryColor, 0.2)
                    shadowColor: picker.theme.useNeumorphism ? ColorOpacity.scaled(picker.theme.darkShadow, 0.3)
                                                            : "transparent"
                    shadowRadius: 2
                    shadowOffset: Qt.point(1, 1)
                    secondShadowColor: picker.theme.useNeumorphism ? ColorOpacity.scaled(picker.theme.lightShadow, 0.5)
                                                                  : "transparent"
                    secondShadowRadius: 2
                    secondShadowOffset: Qt.point(-1, -1)

                    Behavior on opacity {
                        NumberAnimation { duration: 200; easing.type: Easing.InOutQuad }
                    }
                }
                Text {
                    id: caption
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.width - 8)
                    elide: Text.ElideRight
                    text: picker.label(segment.modelData)
                    textFormat: Text.PlainText
                    font.pixelSize: 15
                    font.weight: segment.selected ? Font.DemiBold : Font.Normal
                    color: !segment.selected ? picker.theme.secondaryTextColor
                         : picker.theme.useNeumorphism ? picker.theme.primaryTextColor : picker.theme.primaryColor
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: picker.selectionRequested(segment.modelData)
                }
            }
        }
    }
}
