pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// Tells the user why a picked picture could not become a cover; shown whenever `error` becomes a
// text, and dismissed with "好".
ThemedAlert {
    id: alert

    property string error: ""

    signal dismissed()

    objectName: "coverErrorAlert"
    title: "无法使用这张图片"
    message: alert.error
    cancelText: ""
    confirmText: "好"
    destructive: false
    onErrorChanged: {
        if (alert.error.length > 0)
            alert.open();
    }
    onConfirmed: alert.dismissed()
    onCancelled: alert.dismissed()
}
