/*
 * Builds and reads songs whose fields live in one shared record, with the rarely present lyrics,
 * cover bytes and cover revision in a second record reached only through extras() and
 * editableExtras(). Copies share both records, and any setter detaches the copy it is called on,
 * so other copies keep their values. Songs come from the full constructor, from a music-library
 * item, or from their JSON form, where the source is worked out from the id and album key. The
 * display helpers turn the duration into clock text and build a key that changes with the cover
 * and lyrics.
 */
#include "models/Song.h"

#include "models/FallbackNames.h"
#include "models/JsonObjectReader.h"
#include "models/JsonObjectWriter.h"

#include <QTextBoundaryFinder>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

// User-perceived characters: "é" written as e plus a combining accent, or a flag, counts once.
qsizetype graphemeCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // The finder starts at position 0, and each call moves to the next grapheme boundary,
    // returning -1 past the end; so empty text counts 0, and "e" plus a combining accent counts 1.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

} // namespace

Song::Song(Source source, QString id, QString title, QString artist, QString album, QString albumId, double duration,
           qint64 trackNumber, QDateTime dateAdded, std::optional<QUrl> artworkURL,
           std::optional<QUrl> assetURL, std::optional<QString> embeddedLyrics,
           std::optional<QByteArray> artworkData)
    : d(new Data)
{
    d->m_source = source;
    d->m_id = std::move(id);
    d->m_title = std::move(title);
    d->m_artist = std::move(artist);
    d->m_album = std::move(album);
    d->m_albumId = std::move(albumId);
    d->m_duration = duration;
    d->m_trackNumber = trackNumber;
    d->m_dateAdded = std::move(dateAdded);
    d->m_artworkURL = std::move(artworkURL);
    d->m_assetURL = std::move(assetURL);
    // Each extras setter creates the extras record, so it is called only for a present value: a
    // song without lyrics or cover bytes keeps m_extras null.
    if (embeddedLyrics)
        setEmbeddedLyrics(std::move(embeddedLyrics));
    if (artworkData)
        setArtworkData(std::move(artworkData));
}

// Empty songs fill containers by the thousand; they share one record.
Song::Song()
    : d(emptyData())
{
}

const QSharedDataPointer<Song::Data> &Song::emptyData()
{
    // Built once, on first use. The first setter called on a default-constructed song copies this
    // record before writing, so the shared record stays empty.
    static const QSharedDataPointer<Data> empty(new Data);
    return empty;
}

const Song::Extras &Song::extras() const
{
    // A song without extras answers from this static empty record, so the returned references stay
    // valid and read as absent.
    static const Extras none;
    const Extras *extras = d->m_extras.constData();
    return extras ? *extras : none;
}

Song::Extras &Song::editableExtras()
{
    // Non-const access detaches the song's record and then the extras record, so a write here
    // never reaches other copies; the extras record is created on the first write.
    if (!d->m_extras)
        d->m_extras = new Extras;
    return *d->m_extras;
}

Song Song::fromMediaItem(const MediaItem &item, SharedTexts &texts)
{
    // Only the album key goes through texts; the names are kept as given. The song has no cover
    // address and no extras.
    return Song(Source::MusicFolder, QString::number(item.persistentID), item.title.value_or(FallbackNames::title()),
                item.artist.value_or(FallbackNames::artist()), item.albumTitle.value_or(FallbackNames::album()),
                texts.shared(QString::number(item.albumPersistentID)), item.playbackDuration, item.albumTrackNumber,
                item.dateAdded, std::nullopt, item.assetURL);
}

JsonResult<Song> Song::fromJson(const QJsonValue &json, JsonDateForm dateForm)
{
    if (!json.isObject())
        return JsonResult<Song>::failure(u"a song is not a JSON object"_s);
    JsonObjectReader reader(json.toObject(), dateForm);
    // Braces read the keys left to right, so the fault reported is the first one in key order.
    struct Fields {
        QString id, title, artist, album, albumId;
        double duration;
        qint64 trackNumber;
        QDateTime dateAdded;
        std::optional<QString> embeddedLyrics;
        std::optional<QByteArray> artworkData;
    } fields{reader.requiredString(u"id"_s),          reader.requiredString(u"title"_s),
             reader.requiredString(u"artist"_s),      reader.requiredString(u"album"_s),
             reader.requiredString(u"albumId"_s),     reader.requiredNumber(u"duration"_s),
             reader.requiredInteger(u"trackNumber"_s), reader.requiredDate(u"dateAdded"_s),
             reader.optionalString(u"embeddedLyrics"_s), reader.optionalBytes(u"artworkData"_s)};
    if (reader.failed())
        return JsonResult<Song>::failure(reader.error());
    const Source source = storedSource(fields.id, fields.albumId);
    return JsonResult<Song>::success(Song(source, std::move(fields.id), std::move(fields.title),
                                          std::move(fields.artist), std::move(fields.album),
                                          std::move(fields.albumId), fields.duration, fields.trackNumber,
                                          std::move(fields.dateAdded), std::nullopt, std::nullopt,
                                          std::move(fields.embeddedLyrics), std::move(fields.artworkData)));
}

JsonResult<QJsonObject> Song::toJson(JsonDateForm dateForm) const
{
    JsonObjectWriter writer(dateForm);
    // The artwork revision is not among the keys written, so a song read back from JSON has an
    // empty revision.
    writer.writeString(u"id"_s, d->m_id);
    writer.writeString(u"title"_s, d->m_title);
    writer.writeString(u"artist"_s, d->m_artist);
    writer.writeString(u"album"_s, d->m_album);
    writer.writeString(u"albumId"_s, d->m_albumId);
    writer.writeNumber(u"duration"_s, d->m_duration);
    writer.writeInteger(u"trackNumber"_s, d->m_trackNumber);
    writer.writeDate(u"dateAdded"_s, d->m_dateAdded);
    writer.writeOptionalString(u"embeddedLyrics"_s, embeddedLyrics());
    writer.writeOptionalBytes(u"artworkData"_s, artworkData());
    if (writer.failed())
        return JsonResult<QJsonObject>::failure(writer.error());
    return JsonResult<QJsonObject>::success(writer.object());
}

Song::Source Song::storedSource(const QString &id, const QString &albumId)
{
    // Id prefixes are checked before the album key: an id "webdav_7" with album key "album_3" is
    // WebDAV.
    if (id.startsWith(u"webdav_"_s))
        return Source::WebDAV;
    if (id.startsWith(u"navidrome_"_s))
        return Source::Navidrome;
    if (albumId.startsWith(u"imported_"_s) || albumId.startsWith(u"album_"_s))
        return Source::Imported;
    return Source::MusicFolder;
}

QString Song::formattedDuration() const
{
    // Whole seconds must fit 64 bits and the minutes 32 bits; 2^63 is exactly representable.
    constexpr double kSecondsLimit = 9223372036854775808.0;
    // Casting NaN, infinity or a double outside the qint64 range to qint64 is undefined behaviour,
    // so such durations stop here.
    if (!std::isfinite(d->m_duration) || std::abs(d->m_duration) >= kSecondsLimit)
        return u"--:--"_s;
    const auto wholeSeconds = static_cast<qint64>(std::trunc(d->m_duration));
    // Truncation goes toward zero: 125.9 seconds gives 125 whole seconds, which is 2 minutes and 5
    // seconds, written "2:05"; 3725 seconds gives "62:05".
    const qint64 minutes = wholeSeconds / 60;
    // Near 2^63 seconds the minute count is about 1.5e17, far beyond int, so such values are
    // refused too.
    if (minutes > std::numeric_limits<int>::max() || minutes < std::numeric_limits<int>::min())
        return u"--:--"_s;
    return QString::asprintf("%d:%02d", static_cast<int>(minutes), static_cast<int>(wholeSeconds % 60));
}

QString Song::uiIdentity() const
{
    // Cover bytes count by size and lyrics by graphemes: id "42", 1000 cover bytes and
    // 120-character lyrics give "42|ad:1000|ly:120", followed by "|cv:" and the revision when one
    // is known.
    const qsizetype coverBytes = artworkData() ? artworkData()->size() : 0;
    const qsizetype lyricsCharacters = embeddedLyrics() ? graphemeCount(*embeddedLyrics()) : 0;
    const QString identity =
        d->m_id + u"|ad:"_s + QString::number(coverBytes) + u"|ly:"_s + QString::number(lyricsCharacters);
    return artworkRevision().isEmpty() ? identity : identity + u"|cv:"_s + artworkRevision();
}
