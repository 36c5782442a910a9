pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// The one line being sung, on one line, animated at each change of line in the style chosen in the
// appearance settings: bounce, fade, slide and scale swap two slots; the drop style lets a single
// line fall in from above. A new change cancels what is left of the previous animation, so a quick
// second change never has an old step pull the new line about.
Item {
    id: mini

    property string text
    readonly property int style: ThemeService.lyricAnimationStyle
    readonly property bool isDrop: style === LyricAnimationStyle.Typewriter
    // "♪ ♪ ♪" stands in before the first line and between songs.
    readonly property string shownText: text.length > 0 ? text : "♪ ♪ ♪"
    property bool showA: true

    clip: false

    onShownTextChanged: {
        if (isDrop) {
            drop.text = shownText;
            dropAnimation.restart();
            return;
        }
        swap.stop();
        const incoming = showA ? slotB : slotA;
        const outgoing = showA ? slotA : slotB;
        incoming.text = shownText;
        showA = !showA;
        swap.incoming = incoming;
        swap.outgoing = outgoing;
        swap.restart();
    }

    Component.onCompleted: {
        slotA.text = shownText;
        drop.text = shownText;
        if (isDrop)
            dropAnimation.restart();
    }

    component Line: Text {
        width: mini.width - 32
        x: 16
        y: (mini.height - height) / 2
        horizontalAlignment: Text.AlignHCenter
        color: text === "♪ ♪ ♪" ? ColorOpacity.scaled(ThemeScope.theme.look.neutralColor, 0.6) : ThemeScope.theme.look.stageTextColor
        font.pixelSize: ThemeScope.theme.look.text.lyric
        font.weight: Font.DemiBold
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 13
        elide: Text.ElideRight
        maximumLineCount: 1
        transformOrigin: Item.Center
    }

    Line {
        id: slotA

        objectName: "miniLyricText"
        visible: !mini.isDrop
    }
    Line {
        id: slotB

        visible: !mini.isDrop
        opacity: 0
    }
    Line {
        id: drop

        property real dropY: 0
        visible: mini.isDrop
        transform: Translate { y: drop.dropY }
    }

    ParallelAnimation {
        id: swap

        property Text incoming: slotB
        property Text outgoing: slotA
        readonly property real dx: mini.style === LyricAnimationStyle.Slide ? 80 : 0
        readonly property real dy: mini.style === LyricAnimationStyle.Bounce ? 16 : 0
        readonly property real scaleIn: mini.style === LyricAnimationStyle.Scale ? 0.7 : 1
        readonly property real scaleOut: mini.style === LyricAnimationStyle.Scale ? 1.25 : 1
        readonly property int duration: mini.style === LyricAnimationStyle.Fade ? 400 : 300
        readonly property int easing: mini.style === LyricAnimationStyle.Bounce ? Easing.OutBack : Easing.InOutQuad

        NumberAnimation { target: swap.incoming; property: "opacity"; from: 0; to: 1; duration: swap.duration }
        NumberAnimation { target: swap.outgoing; property: "opacity"; to: 0; duration: swap.duration }
        NumberAnimation { target: swap.incoming; property: "x"; from: 16 + swap.dx; to: 16; duration: swap.duration; easing.type: swap.easing }
        NumberAnimation { target: swap.outgoing; property: "x"; to: 16 - swap.dx; duration: swap.duration; easing.type: swap.easing }
        NumberAnimation { target: swap.incoming; property: "y"; from: (mini.height - swap.incoming.height) / 2 + swap.dy; to: (mini.height - swap.incoming.height) / 2; duration: swap.duration; easing.type: swap.easing }
        NumberAnimation { target: swap.outgoing; property: "y"; to: (mini.height - swap.outgoing.height) / 2 - swap.dy; duration: swap.duration; easing.type: swap.easing }
        NumberAnimation { target: swap.incoming; property: "scale"; from: swap.scaleIn; to: 1; duration: swap.duration; easing.type: swap.easing }
        NumberAnimation { target: swap.outgoing; property: "scale"; to: swap.scaleOut; duration: swap.duration; easing.type: swap.easing }
    }

    SequentialAnimation {
        id: dropAnimation

        PropertyAction { target: drop; property: "dropY"; value: -90 }
        PropertyAction { target: drop; property: "opacity"; value: 0 }
        ParallelAnimation {
            NumberAnimation { target: drop; property: "dropY"; to: 8; duration: 220; easing.type: Easing.InQuad }
            NumberAnimation { target: drop; property: "opacity"; to: 1; duration: 220; easing.type: Easing.InQuad }
        }
        NumberAnimation { target: drop; property: "dropY"; to: 0; duration: 250; easing.type: Easing.OutBack }
    }
}
