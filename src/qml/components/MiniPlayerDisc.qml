pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import Qt5Compat.GraphicalEffects as Effects
import Lyrabox

// The floating mini player's round body: the theme's plate, a faint track ring and the progress
// arc growing clockwise from twelve o'clock, and the cover in a 56-point circle (or the
// purple-to-blue placeholder with a note). While the song loads a veil with a spinner lies over
// the picture, while it is paused a lighter veil with a play symbol (the cartoon play image in the
// pink cartoon theme). While `spinning` the picture and its veil turn clockwise, one turn in 10 s;
// a stop turns them back upright, and a new `spinKey` starts the turn again from upright. The
// disc grows to 110 % while `enlarged`.
Item {
    id: disc

    property appTheme theme: ThemeScope.theme
    // A picture the image policy allows; empty for the placeholder.
    property url source
    // 0…1
    property real progress: 0
    property bool isPlaying: false
    property bool isLoading: false
    property bool spinning: false
    property int spinKey: 0
    property bool enlarged: false

    readonly property real discSize: 56
    readonly property real ringWidth: 3

    implicitWidth: discSize + 2 * ringWidth + 8
    implicitHeight: implicitWidth
    scale: enlarged ? 1.1 : 1

    Behavior on scale {
        SpringAnimation { spring: 4; damping: 0.4; epsilon: 0.005 }
    }

    ShadowedPlate {
        anchors.fill: parent
        look: disc.theme.look.miniPlayerDisc
        radius: width / 2
    }

    Shape {
        id: rings

        anchors.centerIn: parent
        // The line is centred on the circle: the ring covers radius 28 to 31.
        width: disc.discSize + disc.ringWidth
        height: width

        ShapePath {
            strokeColor: ColorOpacity.scaled(disc.theme.secondaryTextColor, 0.2)
            strokeWidth: disc.ringWidth
            fillColor: "transparent"
            PathAngleArc {
                centerX: rings.width / 2
                centerY: rings.height / 2
                radiusX: rings.width / 2
                radiusY: radiusX
                startAngle: 0
                sweepAngle: 360
            }
        }
    }

    // The progress arc, shaded around the turn: faint at twelve o'clock, full at six. Shapes shade
    // only fills, so the arc is the filled band between the ring's edges, with round ends.
    Shape {
        id: progressRing

        anchors.fill: rings
        visible: disc.progress > 0

        ShapePath {
            id: arc

            // Whole points of the ring's length: the arc, and the scene, change only when the
            // drawn arc grows by a point.
            readonly property real points: Math.ceil(Math.PI * progressRing.width)
            readonly property real sweep: 360 * Math.round(points * Math.max(0, Math.min(1, disc.progress))) / points
            readonly property real centre: progressRing.width / 2
            readonly property real outer: centre + disc.ringWidth / 2
            readonly property real inner: centre - disc.ringWidth / 2
            readonly property real endAngle: (arc.sweep - 90) * Math.PI / 180

            strokeColor: "transparent"
            // The round ends overlap once the arc closes: winding keeps both filled.
            fillRule: ShapePath.WindingFill
            // From twelve o'clock round to twelve o'clock; the shades read alike either way round.
            fillGradient: ConicalGradient {
                centerX: arc.centre
                centerY: arc.centre
                angle: 90
                GradientStop { position: 0; color: ColorOpacity.scaled(disc.theme.primaryColor, 0.8) }
                GradientStop { position: 0.5; color: disc.theme.primaryColor }
                GradientStop { position: 1; color: ColorOpacity.scaled(disc.theme.primaryColor, 0.8) }
            }

            PathAngleArc {
                centerX: arc.centre
                centerY: arc.centre
                radiusX: arc.outer
                radiusY: arc.outer
                startAngle: -90
                sweepAngle: arc.sweep
            }
            PathArc {
                x: arc.centre + arc.inner * Math.cos(arc.endAngle)
                y: arc.centre + arc.inner * Math.sin(arc.endAngle)
                radiusX: disc.ringWidth / 2
                radiusY: disc.ringWidth / 2
            }
            PathAngleArc {
                moveToStart: false
                centerX: arc.centre
                centerY: arc.centre
                radiusX: arc.inner
                radiusY: arc.inner
                startAngle: arc.sweep - 90
                sweepAngle: -arc.sweep
            }
            PathArc {
                x: arc.centre
                y: arc.centre - arc.outer
                radiusX: disc.ringWidth / 2
                radiusY: disc.ringWidth / 2
            }
        }
    }

    Item {
        id: pictureLayer

        objectName: "discPicture"
        anchors.centerIn: parent
        width: disc.discSize
        height: disc.discSize
        layer.enabled: true
        layer.effect: Effects.OpacityMask {
            maskSource: Rectangle {
                width: pictureLayer.width
                height: pictureLayer.height
                radius: width / 2
            }
        }

        Rectangle {
            anchors.fill: parent
            visible: !(picture.status === Image.Ready && picture.implicitWidth > 0)
            gradient: Gradient {
                orientation: Gradient.Vertical
                GradientStop { position: 0; color: disc.theme.look.tileStartColor }
                GradientStop { position: 1; color: disc.theme.look.tileEndColor }
            }
            rotation: -45
            scale: 1.42

            SymbolIcon {
                anchors.centerIn: parent
                rotation: 45
                scale: 1 / 1.42
                symbol: "music.note"
                color: ColorOpacity.scaled(disc.theme.look.onAccentColor, 0.8)
                size: 20
            }
        }
        Image {
            id: picture

            anchors.fill: parent
            source: ImageSourcePolicy.allowed(disc.source)
            sourceSize.width: disc.discSize * 2
            sourceSize.height: disc.discSize * 2
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            visible: status === Image.Ready && implicitWidth > 0
        }
        Rectangle {
            anchors.fill: parent
            visible: disc.isLoading || !disc.isPlaying
            color: disc.theme.look.veilColor
            opacity: disc.isLoading ? 0.4 : 0.3
        }
        BusyIndicator {
            objectName: "discLoading"
            anchors.centerIn: parent
            visible: disc.isLoading
            running: visible
            width: 28
            height: 28
            palette.dark: disc.theme.look.onAccentColor
        }
        Item {
            objectName: "discPaused"
            anchors.centerIn: parent
            width: 20
            height: 20
            visible: !disc.isLoading && !disc.isPlaying

            ThemedIcon {
                anchors.fill: parent
                systemName: "play.fill"
                kawaiiName: "play"
                size: 20
                color: disc.theme.look.onAccentColor
            }
        }

        Behavior on rotation {
            enabled: !turn.running
            NumberAnimation { duration: 300; easing.type: Easing.InOutQuad }
        }
    }

    // Upright at rest; one clockwise turn in 10 s while spinning, linear, for ever. A slow turn
    // reads as smooth at the animation clock's steps, drawn in the same frames as the level bars
    // and the progress rather than at the display's rate; it stands still while the disc is not
    // shown or the window is away.
    AnimationStepper {
        id: turn

        readonly property real degreesPerStep: 360 * intervalMs / 10000

        objectName: "discTurn"
        running: disc.spinning && disc.visible
        onStepped: pictureLayer.rotation = (pictureLayer.rotation + degreesPerStep) % 360
    }

    onSpinningChanged: {
        if (!spinning)
            pictureLayer.rotation = 0;
    }
    onSpinKeyChanged: pictureLayer.rotation = 0
}
