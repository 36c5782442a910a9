#pragma once

#include "models/JsonDateForm.h"
#include "models/JsonResult.h"
#include "models/OnlineSong.h"
#include "models/PlaylistType.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// One playlist: a name, an optional cover and the songs of its type, either ids of library songs
// (local) or online catalogue records (online). Both lists always exist; only the one of the
// playlist's type counts. A plain value, copied freely and read on any thread.
//
// Playlists are equal, and hash alike, when their ids are equal.
//
// The JSON form has eight required keys (id, name, description, type, createdAt, updatedAt,
// songIds, onlineSongs) and two optional ones (coverURL, coverImageData), left out when absent.
class Playlist
{
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(PlaylistType type READ type CONSTANT)
    Q_PROPERTY(QDateTime createdAt READ createdAt CONSTANT)
    Q_PROPERTY(QDateTime updatedAt READ updatedAt CONSTANT)
    Q_PROPERTY(QStringList songIds READ songIds CONSTANT)
    Q_PROPERTY(qsizetype songCount READ songCount CONSTANT)
    Q_PROPERTY(QString uiIdentity READ uiIdentity CONSTANT)

public:
    // An empty playlist, for containers and QML.
    Playlist() = default;
    // A new playlist: a fresh upper-case UUID as id, no cover, empty lists, created and updated
    // now (two readings of the clock, the creation first).
    explicit Playlist(QString name, QString description = QString(), PlaylistType type = PlaylistType::local);
    Playlist(QString id, QString name, QString description, PlaylistType type, std::optional<QUrl> coverURL,
             std::optional<QByteArray> coverImageData, QDateTime createdAt, QDateTime updatedAt,
             QStringList songIds, QList<OnlineSong> onlineSongs);

    // A fresh random UUID (version 4) in its 36-character form with upper-case digits.
    static QString makeId();

    static JsonResult<Playlist> fromJson(const QJsonValue &json,
                                         JsonDateForm dateForm = JsonDateForm::SecondsSinceReferenceDate);
    // Fails for a value JSON cannot hold, such as an invalid date.
    JsonResult<QJsonObject> toJson(JsonDateForm dateForm = JsonDateForm::SecondsSinceReferenceDate) const;

    const QString &id() const { return m_id; }
    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    const QString &description() const { return m_description; }
    void setDescription(const QString &description) { m_description = description; }
    PlaylistType type() const { return m_type; }
    void setType(PlaylistType type) { m_type = type; }
    // Carried and stored; nothing in the record reads it.
    const std::optional<QUrl> &coverURL() const { return m_coverURL; }
    void setCoverURL(std::optional<QUrl> url) { m_coverURL = std::move(url); }
    const std::optional<QByteArray> &coverImageData() const { return m_coverImageData; }
    void setCoverImageData(std::optional<QByteArray> data) { m_coverImageData = std::move(data); }
    const QDateTime &createdAt() const { return m_createdAt; }
    void setCreatedAt(const QDateTime &date) { m_createdAt = date; }
    const QDateTime &updatedAt() const { return m_updatedAt; }
    void setUpdatedAt(const QDateTime &date) { m_updatedAt = date; }
    const QStringList &songIds() const { return m_songIds; }
    void setSongIds(QStringList ids) { m_songIds = std::move(ids); }
    const QList<OnlineSong> &onlineSongs() const { return m_onlineSongs; }
    void setOnlineSongs(QList<OnlineSong> songs) { m_onlineSongs = std::move(songs); }
    // The entries of the list of the playlist's type, ids of songs that are gone included.
    qsizetype songCount() const;
    // Changes when the cover bytes change or updatedAt moves to another second, so the row
    // showing the playlist is drawn anew. The cover part is stable within one run only.
    QString uiIdentity() const;

    friend bool operator==(const Playlist &a, const Playlist &b) { return a.m_id == b.m_id; }

private:
    QString m_id;
    QString m_name;
    QString m_description;
    PlaylistType m_type;
    std::optional<QUrl> m_coverURL;
    std::optional<QByteArray> m_coverImageData;
    QDateTime m_createdAt;
    QDateTime m_updatedAt;
    QStringList m_songIds;
    QList<OnlineSong> m_onlineSongs;
};

inline size_t qHash(const Playlist &playlist, size_t seed = 0)
{
    return qHash(playlist.id(), seed);
}

Q_DECLARE_METATYPE(Playlist)
