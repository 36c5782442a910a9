import QtQuick

// The announcement pop-up layer. It shows nothing until the announcement service exists and has
// an announcement to show; it lies above the themed root and keeps the classic theme.
Item {
}
