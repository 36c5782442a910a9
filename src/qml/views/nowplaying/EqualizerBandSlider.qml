pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// One band: its gain label, a drawn vertical slider (track, zero line, fill bar, knob) and its
// frequency. The pointer's height in the slider area is reported; the gain comes back bound.
Item {
    id: band

    property real gain: 0
    property string frequency
    property color accentColor: ThemeScope.theme.primaryColor
    // The gain written in the accent, in its readable form.
    property color accentTextColor: ThemeScope.theme.look.accentTextColor
    required property EqualizerViewModel viewModel
    // A pointer holds the band (from its press to its release).
    readonly property bool held: pointer.pressed

    // The pointer is at y in a slider area of that height (y = 0 at its top edge).
    signal pointerAt(real y, real areaHeight)

    Text {
        id: label

        objectName: "bandGainText"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        text: band.viewModel.gainText(band.gain)
        color: band.gain !== 0 ? band.accentTextColor : ThemeScope.theme.secondaryTextColor
        font.pixelSize: ThemeScope.theme.look.text.tiny
        font.weight: Font.Medium
        font.family: "monospace"
    }

    Item {
        id: area

        anchors.top: label.bottom
        anchors.bottom: frequencyLabel.top
        // The knob's centre reaches the area's ends at ±12 dB: half a knob more keeps it off the
        // gain and the frequency.
        anchors.topMargin: ThemeScope.theme.look.space.small + knob.height / 2
        anchors.bottomMargin: ThemeScope.theme.look.space.small + knob.height / 2
        anchors.left: parent.left
        anchors.right: parent.right

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 8
            height: parent.height
            radius: 4
            color: ThemeScope.theme.look.neutralColor
        }
        Rectangle {
            x: (area.width - width) / 2
            y: area.height / 2 - 1
            width: 20
            height: 2
            color: ThemeScope.theme.look.neutralColor
        }
        Rectangle {
            readonly property real length: band.viewModel.fillLength(band.gain, area.height)
            visible: band.gain !== 0
            x: (area.width - width) / 2
            y: band.gain > 0 ? area.height / 2 - length : area.height / 2
            width: 8
            height: length
            radius: 4
            color: band.accentColor
            opacity: band.gain > 0 ? 1 : 0.6
        }
        Rectangle {
            id: knob

            objectName: "bandKnob"
            x: (area.width - width) / 2
            y: band.viewModel.knobY(band.gain, area.height) - height / 2
            width: 24
            height: 24
            radius: 12
            color: band.accentColor
        }
        MouseArea {
            id: pointer

            anchors.fill: parent
            anchors.topMargin: -12
            anchors.bottomMargin: -12
            // Where the area's top stood in the window when the press began. A drag is read
            // against it, so the custom row that the first change brings up above the bands
            // moves no band by itself, and the band moves by the distance the pointer went.
            property real topAtPress: 0

            preventStealing: true
            onPressed: mouse => {
                topAtPress = pointer.mapToItem(null, 0, 0).y;
                band.pointerAt(mouse.y - 12, area.height);
            }
            onPositionChanged: mouse => band.pointerAt(pointer.mapToItem(null, mouse.x, mouse.y).y - topAtPress - 12, area.height)
        }
    }

    Text {
        id: frequencyLabel

        objectName: "bandFrequencyText"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        text: band.frequency
        color: ThemeScope.theme.secondaryTextColor
        font.pixelSize: ThemeScope.theme.look.text.micro
        font.weight: Font.Medium
    }
}
