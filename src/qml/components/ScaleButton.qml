pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T

// A button whose label (the whole button) shrinks to 0.92 of its size while pressed and springs
// back on release; nothing else changes.
T.AbstractButton {
    implicitWidth: implicitContentWidth
    implicitHeight: implicitContentHeight
    padding: 0
    scale: down ? 0.92 : 1

    Behavior on scale {
        SpringAnimation { spring: 5; damping: 0.35; epsilon: 0.005 }
    }
}
