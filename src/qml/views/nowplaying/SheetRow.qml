import QtQuick
import QtQuick.Controls

// A clickable row of a dark sheet: no fill until hovered or pressed.
ItemDelegate {
    id: row

    background: Rectangle {
        color: row.down ? "#3a3a3c" : (row.hovered ? "#2c2c2e" : "transparent")
    }
}
