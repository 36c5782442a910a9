#pragma once

#include "models/JsonResult.h"
#include "models/MusicPlatform.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QMetaType>
#include <QString>
#include <QUrl>

#include <optional>


// One song of the online catalogue. A plain value, copied freely and read on any thread.
//
// Two records are the same song, and hash alike, when their id and platform are equal: the same
// id on two platforms is two songs, and a name or cover that differs does not make a new one.
//
// The play, cover and lyric addresses are always built from the id and the platform through the
// API address setting current at the moment of the call; picUrl and lrcUrl are carried along for
// the screens and play no part in them.
//
// JSON form: one object with the seven string keys id, name, artist, album, platform (its raw
// value), picUrl and lrcUrl, all written and all required on reading.
class OnlineSong
{
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString artist READ artist CONSTANT)
    Q_PROPERTY(QString album READ album CONSTANT)
    Q_PROPERTY(MusicPlatform platform READ platform CONSTANT)
    Q_PROPERTY(QString picUrl READ picUrl WRITE setPicUrl)
    Q_PROPERTY(QString lrcUrl READ lrcUrl WRITE setLrcUrl)

public:
    // An empty record, for containers and QML; real ones come from the full constructor.
    OnlineSong() = default;
    OnlineSong(QString id, QString name, QString artist, QString album, MusicPlatform platform,
               QString picUrl = {}, QString lrcUrl = {});

    // Fails for a value that is not an object, a key that is missing or not a string, or a
    // platform name that is not one of the raw values.
    static JsonResult<OnlineSong> fromJson(const QJsonValue &json);
    // Cannot fail: every value is a string.
    QJsonObject toJson() const;

    const QString &id() const { return m_id; }
    const QString &name() const { return m_name; }
    const QString &artist() const { return m_artist; }
    const QString &album() const { return m_album; }
    MusicPlatform platform() const { return m_platform; }
    const QString &picUrl() const { return m_picUrl; }
    void setPicUrl(const QString &picUrl) { m_picUrl = picUrl; }
    const QString &lrcUrl() const { return m_lrcUrl; }
    void setLrcUrl(const QString &lrcUrl) { m_lrcUrl = lrcUrl; }

    friend bool operator==(const OnlineSong &a, const OnlineSong &b)
    {
        return a.m_id == b.m_id && a.m_platform == b.m_platform;
    }

private:
    QString m_id;
    QString m_name;
    QString m_artist;
    QString m_album;
    MusicPlatform m_platform;
    QString m_picUrl;
    QString m_lrcUrl;
};

inline size_t qHash(const OnlineSong &song, size_t seed = 0)
{
    return qHashMulti(seed, song.id(), song.platform());
}

Q_DECLARE_METATYPE(OnlineSong)
