/*
 * Builds, writes and reads the resume point: of() reduces the player's state to a resumable local
 * song, toJson() writes it as one compact JSON object and fromJson() reads it back, with the date
 * as seconds since the reference date both ways. Both directions go through the JSON writer and
 * reader, whose failed() flag turns any bad field into nothing for the whole snapshot.
 */
#include "services/player/PlaybackSnapshot.h"

#include "models/JsonObjectReader.h"
#include "models/JsonObjectWriter.h"
#include "models/Song.h"

#include <QJsonDocument>

#include <cmath>

std::optional<PlaybackSnapshot> PlaybackSnapshot::of(const std::optional<Song> &song, double position,
                                                     double duration, const QDateTime &now)
{
    // Only a file URL gives a path that can be opened again at start-up; streams and remote
    // addresses are not resumable.
    if (!song || !song->assetURL() || !song->assetURL()->isLocalFile())
        return std::nullopt;
    const QString path = song->assetURL()->toLocalFile();
    // The negated comparison also rejects a NaN duration, since NaN > 0 is false.
    if (path.isEmpty() || !(duration > 0))
        return std::nullopt;
    return PlaybackSnapshot{song->id(), song->title(), song->artist(), song->album(), path, position, duration, now};
}

std::optional<QByteArray> PlaybackSnapshot::toJson() const
{
    // A NaN or infinite position or duration cannot be stored as a JSON number, so the whole
    // snapshot is skipped rather than written in part.
    if (!std::isfinite(position) || !std::isfinite(duration))
        return std::nullopt;
    JsonObjectWriter writer(JsonDateForm::SecondsSinceReferenceDate);
    writer.writeString(QStringLiteral("songId"), songId);
    writer.writeString(QStringLiteral("title"), title);
    writer.writeString(QStringLiteral("artist"), artist);
    writer.writeString(QStringLiteral("album"), album);
    writer.writeString(QStringLiteral("filePath"), filePath);
    writer.writeNumber(QStringLiteral("position"), position);
    writer.writeNumber(QStringLiteral("duration"), duration);
    writer.writeDate(QStringLiteral("date"), date);
    // One check after all eight writes covers each of them.
    if (writer.failed())
        return std::nullopt;
    return QJsonDocument(writer.object()).toJson(QJsonDocument::Compact);
}

std::optional<PlaybackSnapshot> PlaybackSnapshot::fromJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // Malformed bytes and a top-level array or value both give nothing.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    JsonObjectReader reader(document.object(), JsonDateForm::SecondsSinceReferenceDate);
    PlaybackSnapshot snapshot;
    snapshot.songId = reader.requiredString(QStringLiteral("songId"));
    snapshot.title = reader.requiredString(QStringLiteral("title"));
    snapshot.artist = reader.requiredString(QStringLiteral("artist"));
    snapshot.album = reader.requiredString(QStringLiteral("album"));
    snapshot.filePath = reader.requiredString(QStringLiteral("filePath"));
    snapshot.position = reader.requiredNumber(QStringLiteral("position"));
    snapshot.duration = reader.requiredNumber(QStringLiteral("duration"));
    snapshot.date = reader.requiredDate(QStringLiteral("date"));
    // All eight fields are read first; this single check rejects the snapshot if any of those
    // reads failed, so a partly filled snapshot is never returned.
    if (reader.failed())
        return std::nullopt;
    return snapshot;
}
