#pragma once

#include "models/JsonDateForm.h"
#include "models/JsonResult.h"
#include "models/MediaItem.h"
#include "models/SharedTexts.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QSharedData>
#include <QString>
#include <QUrl>

#include <optional>

// One playable track outside the online catalogue: a song of the music folder, an imported file,
// a WebDAV file or a Navidrome song. A plain value, copied freely and read on any thread.
//
// Songs are equal, and hash alike, when their ids are equal, whatever else differs: a song whose
// tags, cover or lyrics were filled in later is still the same song.
//
// A song knows where it comes from: its maker gives the source. Only a song read back from its
// JSON form, which does not store it, gets it from the id and album key once, at reading.
//
// The JSON form has eight required keys (id, title, artist, album, albumId, duration,
// trackNumber, dateAdded) and two optional ones (embeddedLyrics, artworkData). The two addresses
// are never written: an address is only meaningful on the machine and in the run that made it.
class Song
{
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString artist READ artist CONSTANT)
    Q_PROPERTY(QString album READ album CONSTANT)
    Q_PROPERTY(QString albumId READ albumId CONSTANT)
    Q_PROPERTY(double duration READ duration CONSTANT) // seconds
    Q_PROPERTY(qint64 trackNumber READ trackNumber CONSTANT)
    Q_PROPERTY(QDateTime dateAdded READ dateAdded CONSTANT)
    Q_PROPERTY(bool isImported READ isImported CONSTANT)
    Q_PROPERTY(bool isWebDAV READ isWebDAV CONSTANT)
    Q_PROPERTY(QString formattedDuration READ formattedDuration CONSTANT)
    Q_PROPERTY(QString uiIdentity READ uiIdentity CONSTANT)

public:
    enum class Source : quint8 {
        MusicFolder, // the system music library (an empty song says this too)
        Imported,    // a file imported into the application's storage
        WebDAV,      // a file on a WebDAV server
        Navidrome,   // a song of a Navidrome (Subsonic) server
    };
    Q_ENUM(Source)

    // An empty song, for containers and QML; real songs come from the full constructor.
    Song();
    Song(Source source, QString id, QString title, QString artist, QString album, QString albumId, double duration,
         qint64 trackNumber = 0, QDateTime dateAdded = QDateTime::currentDateTimeUtc(),
         std::optional<QUrl> artworkURL = std::nullopt, std::optional<QUrl> assetURL = std::nullopt,
         std::optional<QString> embeddedLyrics = std::nullopt,
         std::optional<QByteArray> artworkData = std::nullopt);

    // A song of the system music library: ids in decimal, the fallback texts for missing names.
    // The songs of one album made with the same texts hold one copy of its id.
    static Song fromMediaItem(const MediaItem &item, SharedTexts &texts);

    static JsonResult<Song> fromJson(const QJsonValue &json,
                                     JsonDateForm dateForm = JsonDateForm::SecondsSinceReferenceDate);
    // Fails for a value JSON cannot hold, such as a duration that is not finite.
    JsonResult<QJsonObject> toJson(JsonDateForm dateForm = JsonDateForm::SecondsSinceReferenceDate) const;

    const QString &id() const { return d->m_id; }
    const QString &title() const { return d->m_title; }
    void setTitle(const QString &title) { d->m_title = title; }
    const QString &artist() const { return d->m_artist; }
    void setArtist(const QString &artist) { d->m_artist = artist; }
    const QString &album() const { return d->m_album; }
    void setAlbum(const QString &album) { d->m_album = album; }
    const QString &albumId() const { return d->m_albumId; }
    double duration() const { return d->m_duration; }
    void setDuration(double seconds) { d->m_duration = seconds; }
    qint64 trackNumber() const { return d->m_trackNumber; }
    const QDateTime &dateAdded() const { return d->m_dateAdded; }
    // A server's cover address may carry a replayable token: the screens are handed it only as an
    // image provider's source, which their row models make.
    const std::optional<QUrl> &artworkURL() const { return d->m_artworkURL; }
    void setArtworkURL(std::optional<QUrl> url) { d->m_artworkURL = std::move(url); }
    const std::optional<QUrl> &assetURL() const { return d->m_assetURL; }
    void setAssetURL(std::optional<QUrl> url) { d->m_assetURL = std::move(url); }
    const std::optional<QString> &embeddedLyrics() const { return extras().m_embeddedLyrics; }
    void setEmbeddedLyrics(std::optional<QString> lyrics) { editableExtras().m_embeddedLyrics = std::move(lyrics); }
    const std::optional<QByteArray> &artworkData() const { return extras().m_artworkData; }
    void setArtworkData(std::optional<QByteArray> data) { editableExtras().m_artworkData = std::move(data); }
    // Names the content of a cover kept only in its file (a digest of its bytes); empty when
    // unknown. A new cover in the same file gives a new revision.
    const QString &artworkRevision() const { return extras().m_artworkRevision; }
    void setArtworkRevision(QString revision) { editableExtras().m_artworkRevision = std::move(revision); }

    Source source() const { return d->m_source; }
    bool isImported() const { return d->m_source == Source::Imported; }
    bool isWebDAV() const { return d->m_source == Source::WebDAV; }
    // The source of a song stored without one: "webdav_" or "navidrome_" opening the id, else
    // "album_" or "imported_" opening the album key (an imported file), else the music library.
    static Source storedSource(const QString &id, const QString &albumId);
    // "m:ss", minutes going on past 59; "--:--" for a duration no clock can show.
    QString formattedDuration() const;
    // Changes when the cover (its bytes, or the revision of its file) or the lyrics change, so
    // rows showing the song are drawn anew.
    QString uiIdentity() const;

    friend bool operator==(const Song &a, const Song &b) { return a.d->m_id == b.d->m_id; }

private:
    // What few songs have: lyrics or cover bytes from their tags, a cover kept in a file. Apart
    // from the record, so that the thousands of songs without them do not carry the space.
    struct Extras : QSharedData
    {
        std::optional<QString> m_embeddedLyrics;
        std::optional<QByteArray> m_artworkData;
        QString m_artworkRevision;
    };

    // A song is listed by every screen and source that shows it: the copies share one record
    // until one of them is changed.
    struct Data : QSharedData
    {
        Source m_source = Source::MusicFolder;
        QString m_id;
        QString m_title;
        QString m_artist;
        QString m_album;
        QString m_albumId;
        double m_duration = 0;
        qint64 m_trackNumber = 0;
        QDateTime m_dateAdded;
        std::optional<QUrl> m_artworkURL;
        std::optional<QUrl> m_assetURL;
        // Null while the song has none of them.
        QSharedDataPointer<Extras> m_extras;
    };
    static const QSharedDataPointer<Data> &emptyData();
    const Extras &extras() const;
    Extras &editableExtras();

    QSharedDataPointer<Data> d;
};

inline size_t qHash(const Song &song, size_t seed = 0)
{
    return qHash(song.id(), seed);
}

Q_DECLARE_METATYPE(Song)
