pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// "调整图片": the picked picture under a fixed crop window of the window's shape, over the whole
// window. The wheel zooms about the pointer, a drag moves the picture, a touchpad pinch zooms;
// the picture springs back to cover the window after each. "完成" stores the part under the
// window as the theme's now-playing background; "取消" (or Esc) leaves the stored one. The
// cropper closes itself and is then destroyed. Its opener makes it a child of the window's overlay.
Popup {
    id: cropper

    property alias source: model.source

    objectName: "imageCropper"
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    padding: 0
    onClosed: cropper.destroy()

    ImageCropperViewModel {
        id: model
        areaWidth: cropper.width
        areaHeight: cropper.height
        onCropped: cropper.close()
    }

    background: Rectangle {
        color: ThemeScope.theme.look.veilColor
    }

    contentItem: Item {
        Rectangle {
            id: topBar
            width: parent.width
            height: 52
            color: ColorOpacity.scaled(ThemeScope.theme.look.veilColor, 0.5)
            z: 2

            Button {
                objectName: "cropCancelButton"
                anchors.left: parent.left
                anchors.leftMargin: ThemeScope.theme.look.space.medium
                anchors.verticalCenter: parent.verticalCenter
                flat: true
                text: "取消"
                palette.buttonText: ThemeScope.theme.look.stageTextColor
                onClicked: cropper.close()
            }
            Text {
                anchors.centerIn: parent
                text: "调整图片"
                font.pixelSize: ThemeScope.theme.look.text.body
                font.weight: Font.DemiBold
                color: ThemeScope.theme.look.stageTextColor
            }
            Button {
                objectName: "cropDoneButton"
                anchors.right: parent.right
                anchors.rightMargin: ThemeScope.theme.look.space.medium
                anchors.verticalCenter: parent.verticalCenter
                flat: true
                enabled: model.isReady
                text: "完成"
                font.weight: Font.DemiBold
                palette.buttonText: ThemeScope.theme.look.stageTextColor
                onClicked: model.finish()
            }
        }

        Item {
            id: imageArea
            objectName: "cropImageArea"
            anchors.centerIn: parent
            width: parent.width
            height: model.imageAreaHeight
            clip: true

            Image {
                id: picture
                objectName: "cropPicture"
                x: (imageArea.width - width) / 2 + model.offsetX
                y: (imageArea.height - height) / 2 + model.offsetY
                width: model.drawnWidth
                height: model.drawnHeight
                source: model.imageSource
                asynchronous: true
                smooth: true
                Behavior on x { enabled: model.settling; NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }
                Behavior on y { enabled: model.settling; NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }
            }
            CropOverlay {
                anchors.fill: parent
                cropWidth: model.cropWidth
                cropHeight: model.cropHeight
            }
            DragHandler {
                id: drag
                target: null
                onTranslationChanged: if (active) model.dragUpdated(translation.x, translation.y)
                onActiveChanged: if (!active) model.dragFinished()
            }
            PinchHandler {
                id: pinch
                target: null
                onActiveScaleChanged: if (active) model.pinchUpdated(activeScale)
                onActiveChanged: if (!active) model.pinchFinished()
            }
            WheelHandler {
                target: null
                onWheel: event => model.wheelZoom(event.angleDelta.y,
                                                   event.x - imageArea.width / 2,
                                                   event.y - imageArea.height / 2)
            }
            BusyIndicator {
                anchors.centerIn: parent
                running: model.isLoading
                visible: running
            }
            Text {
                objectName: "cropErrorText"
                anchors.centerIn: parent
                width: parent.width - 48
                visible: model.errorText.length > 0
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: model.errorText
                font.pixelSize: ThemeScope.theme.look.text.subheadline
                color: ThemeScope.theme.look.stageTextColor
            }
        }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 30
            text: "双指缩放和拖动调整图片位置"
            font.pixelSize: ThemeScope.theme.look.text.caption
            color: ThemeScope.theme.look.neutralColor
        }
    }
}
