#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

class QThreadPool;

// The covers the playlist rows show, decoded off the main thread.
//
// A row asks for the cover of a recipe: the candidates in the order they are tried (the
// playlist's own cover bytes, the first song's cover bytes, the first song's cover file, the
// picture in or beside the first song's audio file when it is a music-folder song). The
// first candidate that decodes wins; a candidate that does not decode falls through to the next,
// and with none the row shows its generated placeholder. The first request of a recipe starts the
// decoding on the thread pool and answers an empty address; when the picture is ready, coverReady
// names the recipe's key, and the next request answers image://playlistcover/<key>/<generation>.
// A new recipe under the same key (a new cover, another first song) supersedes the old one: a
// late result of the old one is dropped.
//
// Requests and signals on the main thread; image() on any thread (the image provider's).
class PlaylistCoverStore : public QObject
{
    Q_OBJECT

public:
    static constexpr auto providerId = "playlistcover";
    // Edge of the decoded picture: a 56-point thumbnail on a screen of up to 3 device pixels per
    // point.
    static constexpr int kPictureSide = 168;

    struct Recipe
    {
        std::optional<QByteArray> coverBytes;
        std::optional<QByteArray> songBytes;
        QString songFile; // a local file, else empty
        QString musicFile; // the audio file of a music-folder song, else empty

        bool isEmpty() const { return !coverBytes && !songBytes && songFile.isEmpty() && musicFile.isEmpty(); }
        friend bool operator==(const Recipe &, const Recipe &) = default;
    };

    explicit PlaylistCoverStore(QThreadPool *pool = nullptr, QObject *parent = nullptr);
    ~PlaylistCoverStore() override;

    static PlaylistCoverStore &shared();

    // The picture's address when it is ready; empty while it is being made and when no
    // candidate decodes.
    QUrl coverSource(const QString &key, const Recipe &recipe);
    // The picture of an address coverSource handed out ("<key>/<generation>"); null when unknown.
    QImage image(const QString &id) const;

    // Decodes the first candidate that is a picture, filling a square of side pixels (the middle of
    // a long picture kept, never enlarged), through the bounded decoder. Blocking; any thread.
    static QImage decode(const Recipe &recipe, int side);

signals:
    void coverReady(const QString &key);

private:
    struct Entry
    {
        Recipe recipe;
        quint64 generation = 0;
        bool ready = false;
        bool hasPicture = false;
    };

    void finish(const QString &key, quint64 generation, const QImage &picture);

    QThreadPool *m_pool;
    quint64 m_nextGeneration = 1;
    // Main thread only.
    QHash<QString, Entry> m_entries;
    // Written on the main thread, read by the image provider.
    mutable QMutex m_picturesLock;
    QHash<QString, QImage> m_pictures;
};
