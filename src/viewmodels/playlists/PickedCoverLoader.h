#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

class PlaylistService;
class QThreadPool;

// Makes a picture the user picked in the cover picker the cover of a playlist: the file is read
// and decoded on the thread pool with the limits of BoundedImageReader, then, on the main thread,
// the playlist named by id is looked up again and given the cover (a playlist deleted meanwhile
// gets nothing). A file that is no picture, or too large, is reported through `refused` with a
// Chinese message and changes nothing. Main thread.
class PickedCoverLoader : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)

public:
    // Edge the picture is decoded to before the store fills its 300 × 300 square from it.
    static constexpr int kDecodeSide = 1200;

    explicit PickedCoverLoader(PlaylistService &playlists, QThreadPool *pool = nullptr, QObject *parent = nullptr);

    bool isLoading() const { return m_pending > 0; }
    void load(const QUrl &file, const QString &playlistId);

signals:
    void isLoadingChanged();
    void refused(const QString &message);
    // The cover was stored.
    void stored(const QString &playlistId);

private:
    PlaylistService &m_playlists;
    QThreadPool *m_pool;
    int m_pending = 0;
};
