import QtQuick

// The update pop-up layer. It shows nothing until the update service exists and has a pop-up to
// show; it lies above the themed root and keeps the classic theme.
Item {
}
