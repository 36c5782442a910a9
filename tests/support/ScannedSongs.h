#pragma once

#include "services/library/ScannedSongSource.h"

#include <QFuture>
#include <QList>
#include <QObject>

// Stands in for the WebDAV client: a song list it publishes and a scan that finishes on a later
// turn of the event loop.
class ScannedSongs : public QObject, public ScannedSongSource
{
    Q_OBJECT
    Q_PROPERTY(QList<Song> webDAVSongs READ songs NOTIFY webDAVSongsChanged)
    Q_PROPERTY(bool isScanning READ isScanning NOTIFY isScanningChanged)

public:
    QList<Song> songs() const override { return m_songs; }
    bool isScanning() const { return m_isScanning; }
    void setSongs(const QList<Song> &songs);
    QMetaObject::Connection onSongsChanged(QObject *context, std::function<void()> changed) override;
    QFuture<void> scanAllConfigs() override;

    int scans = 0;

signals:
    void webDAVSongsChanged();
    void isScanningChanged();

private:
    QList<Song> m_songs;
    bool m_isScanning = false;
};
