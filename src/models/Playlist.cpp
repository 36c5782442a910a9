/*
 * Creates playlists, encodes and decodes them with a chosen date form, and derives the song count
 * and a display key. Decoding reads keys in a fixed order through one JsonObjectReader. It adds
 * its own faults (unknown type, non-string song id) only while the reader has none, so a missing
 * key is never masked. The online songs are decoded last and separately, once the reader is known
 * to have no fault.
 */
#include "models/Playlist.h"

#include "models/JsonArrayCoding.h"
#include "models/JsonObjectReader.h"
#include "models/JsonObjectWriter.h"

#include <QJsonArray>
#include <QUuid>

using namespace Qt::Literals::StringLiterals;

namespace {

// Returns the array's texts in order, or nothing as soon as one element is not a string; an empty
// array gives an empty list.
std::optional<QStringList> stringsOf(const QJsonArray &array)
{
    QStringList strings;
    strings.reserve(array.size());
    for (const QJsonValue &value : array) {
        if (!value.isString())
            return std::nullopt;
        strings.append(value.toString());
    }
    return strings;
}

} // namespace

Playlist::Playlist(QString name, QString description, PlaylistType type)
    : m_id(makeId())
    , m_name(std::move(name))
    , m_description(std::move(description))
    , m_type(type)
    , m_createdAt(QDateTime::currentDateTimeUtc())
    , m_updatedAt(QDateTime::currentDateTimeUtc())
{
}

Playlist::Playlist(QString id, QString name, QString description, PlaylistType type,
                   std::optional<QUrl> coverURL, std::optional<QByteArray> coverImageData, QDateTime createdAt,
                   QDateTime updatedAt, QStringList songIds, QList<OnlineSong> onlineSongs)
    : m_id(std::move(id))
    , m_name(std::move(name))
    , m_description(std::move(description))
    , m_type(type)
    , m_coverURL(std::move(coverURL))
    , m_coverImageData(std::move(coverImageData))
    , m_createdAt(std::move(createdAt))
    , m_updatedAt(std::move(updatedAt))
    , m_songIds(std::move(songIds))
    , m_onlineSongs(std::move(onlineSongs))
{
}

QString Playlist::makeId()
{
    // Uses the same text form as uuidText, so playlist ids and server ids look alike.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

JsonResult<Playlist> Playlist::fromJson(const QJsonValue &json, JsonDateForm dateForm)
{
    if (!json.isObject())
        return JsonResult<Playlist>::failure(u"a playlist is not a JSON object"_s);
    JsonObjectReader reader(json.toObject(), dateForm);
    const QString id = reader.requiredString(u"id"_s);
    const QString name = reader.requiredString(u"name"_s);
    const QString description = reader.requiredString(u"description"_s);
    const QString typeName = reader.requiredString(u"type"_s);
    const std::optional<PlaylistType> type = PlaylistType::fromRawValue(typeName);
    // Checked only when no earlier key failed, so the unknown-type message appears only for a type
    // that was actually read.
    if (!reader.failed() && !type)
        reader.fail(u"key \"type\" holds the unknown type \"%1\""_s.arg(typeName));
    auto coverURL = reader.optionalUrl(u"coverURL"_s);
    auto coverImageData = reader.optionalBytes(u"coverImageData"_s);
    const QDateTime createdAt = reader.requiredDate(u"createdAt"_s);
    const QDateTime updatedAt = reader.requiredDate(u"updatedAt"_s);
    const std::optional<QStringList> songIds = stringsOf(reader.requiredArray(u"songIds"_s));
    // When the key itself is missing, the reader has already failed and this entry check is
    // skipped.
    if (!reader.failed() && !songIds)
        reader.fail(u"key \"songIds\" holds an entry that is not a string"_s);
    const QJsonArray onlineSongsJson = reader.requiredArray(u"onlineSongs"_s);
    // Every reader fault, including the two added above, stops decoding here, so *type and
    // *songIds below are never dereferenced while empty.
    if (reader.failed())
        return JsonResult<Playlist>::failure(reader.error());
    // Each element goes through OnlineSong::fromJson; one bad song fails the whole playlist, and
    // its error is prefixed with the key.
    auto onlineSongs = decodeJsonArray(onlineSongsJson, &OnlineSong::fromJson);
    if (!onlineSongs.ok())
        return JsonResult<Playlist>::failure(u"key \"onlineSongs\", "_s + onlineSongs.error());
    return JsonResult<Playlist>::success(Playlist(id, name, description, *type, std::move(coverURL),
                                                  std::move(coverImageData), createdAt, updatedAt, *songIds,
                                                  std::move(onlineSongs.value())));
}

JsonResult<QJsonObject> Playlist::toJson(JsonDateForm dateForm) const
{
    JsonObjectWriter writer(dateForm);
    writer.writeString(u"id"_s, m_id);
    writer.writeString(u"name"_s, m_name);
    writer.writeString(u"description"_s, m_description);
    writer.writeString(u"type"_s, m_type.rawValue());
    writer.writeOptionalUrl(u"coverURL"_s, m_coverURL);
    writer.writeOptionalBytes(u"coverImageData"_s, m_coverImageData);
    writer.writeDate(u"createdAt"_s, m_createdAt);
    writer.writeDate(u"updatedAt"_s, m_updatedAt);
    // The ids are written as JSON strings, the only element kind stringsOf accepts when reading
    // them back.
    writer.writeArray(u"songIds"_s, QJsonArray::fromStringList(m_songIds));
    // Both lists are written whatever the type, because fromJson requires both keys.
    QJsonArray onlineSongs;
    for (const OnlineSong &song : m_onlineSongs)
        onlineSongs.append(song.toJson());
    writer.writeArray(u"onlineSongs"_s, onlineSongs);
    if (writer.failed())
        return JsonResult<QJsonObject>::failure(writer.error());
    return JsonResult<QJsonObject>::success(writer.object());
}

qsizetype Playlist::songCount() const
{
    // Only the list of the current type counts: an online playlist holding 3 songIds and 2
    // onlineSongs reports 2.
    return m_type == PlaylistType::local ? m_songIds.size() : m_onlineSongs.size();
}

QString Playlist::uiIdentity() const
{
    // Absent cover bytes contribute 0. The size_t hash is cast to qint64, so the printed number
    // can be negative.
    const qint64 coverHash = m_coverImageData ? static_cast<qint64>(qHash(*m_coverImageData)) : 0;
    // Division truncates toward zero, also before 1970.
    const qint64 updatedSecond = m_updatedAt.toMSecsSinceEpoch() / 1000;
    // For id A with no cover, updatedAt 1999 ms after the epoch gives "A|cov:0|upd:1", and -1500
    // ms gives "upd:-1".
    return m_id + u"|cov:"_s + QString::number(coverHash) + u"|upd:"_s + QString::number(updatedSecond);
}
