#pragma once

#include "viewmodels/cloud/CloudSongListModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What a cloud screen's song list reads from its screen's view model and asks of it, the same on
// the cloud tab and on the Navidrome screen: the songs listed, whether the source has any (a
// search that matches none still shows the list with its search), the hint shown instead of the
// list, and playing a row. A subclass emits songListChanged when any of these changes.
// Main thread only.
class CloudSongsViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the cloud tab's and the Navidrome screen's view models are made instead")

    Q_PROPERTY(CloudSongListModel *songs READ songs CONSTANT)
    Q_PROPERTY(bool hasDisplayedSongs READ hasDisplayedSongs NOTIFY songListChanged)
    Q_PROPERTY(QString emptySongsHint READ emptySongsHint NOTIFY songListChanged)

public:
    using QObject::QObject;

    CloudSongListModel *songs() { return &m_songs; }
    virtual bool hasDisplayedSongs() const = 0;
    virtual QString emptySongsHint() const = 0;
    // Plays the song at this row of the list, with the source's songs as the queue.
    Q_INVOKABLE virtual void playSong(int row) = 0;

signals:
    void songListChanged();

protected:
    CloudSongListModel m_songs;
};
