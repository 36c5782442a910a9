#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class MediaItemArtwork;
class QNetworkAccessManager;
class QNetworkReply;
class OnlineSong;
class Song;

// Finds the cover the desktop's media controls show for the song being played and keeps it as a
// local file in the caches folder, named by a digest of the song's key: the desktop gets a file
// address, never a server address (which may carry a token).
//
// Covers are kept per song key for the whole run, so the four refreshes a second find them at
// once. A download in flight is not started again, and a cover that could not be had (no bytes,
// not an image, a failed download) is not asked for again at every refresh. A music-library cover
// is read, scaled down to what the media controls show and stored on a pool thread; its file is
// kept across runs, named after the song and the audio file's modification time.
//
// Main thread only.
class NowPlayingArtworkLoader : public QObject
{
    Q_OBJECT

public:
    // The cover the system music library holds for a song, if any. Called on a pool thread.
    using LibraryArtworkLookup = std::function<std::optional<QImage>(const Song &song)>;
    // The artwork of the music library's album a song belongs to (that of the album's
    // representative track), if any: what shows when the song's own file has none. Called on the
    // main thread; the artwork is rendered on a pool thread.
    using AlbumArtworkLookup = std::function<std::shared_ptr<const MediaItemArtwork>(const Song &song)>;

    // The longest side of a stored music-library cover, in pixels.
    static constexpr int kLibraryCoverSide = 512;
    // The cover side file the import store keeps for one of its songs, if any.
    using ImportedArtworkLookup = std::function<std::optional<QUrl>(const Song &song)>;

    NowPlayingArtworkLoader(QNetworkAccessManager &network, QString cacheDirectory,
                            LibraryArtworkLookup libraryLookup = {}, ImportedArtworkLookup importedLookup = {},
                            AlbumArtworkLookup albumLookup = {}, QObject *parent = nullptr);

    // The cover of a library song at hand now; otherwise starts finding it (once) and answers
    // nothing. The source: the song's own cover bytes when it has them, else for an imported song
    // its cover side file (kept per cover revision, so a re-import with a new cover is seen), else
    // the music library for songs without a cover address (the song's own file, else its album's
    // artwork), else that address.
    std::optional<QUrl> artworkFor(const Song &song);
    // The same for an online song, whose cover comes from the catalogue's cover address.
    std::optional<QUrl> artworkFor(const OnlineSong &song, const std::optional<QUrl> &coverAddress);

    static QString keyOf(const OnlineSong &song);

signals:
    // A download for this key has finished and its cover file is ready.
    void artworkReady(const QString &key, const QUrl &file);

private:
    enum class StatusRule { MustSucceed, Ignored };

    std::optional<QUrl> fromBytes(const QString &key, const QByteArray &bytes);
    void loadFromLibrary(const Song &song);
    void onLibraryCoverStored(const QString &key, const std::optional<QUrl> &file);
    void download(const QString &key, const QUrl &address, StatusRule statusRule);
    void onDownloaded(QNetworkReply *reply, const QString &key, StatusRule statusRule);
    std::optional<QUrl> storeImage(const QString &key, const QByteArray &bytes);

    QNetworkAccessManager &m_network;
    QString m_cacheDirectory;
    LibraryArtworkLookup m_libraryLookup;
    ImportedArtworkLookup m_importedLookup;
    AlbumArtworkLookup m_albumLookup;
    QHash<QString, QUrl> m_files;
    QSet<QString> m_inFlight;
    QSet<QString> m_failed;
};
