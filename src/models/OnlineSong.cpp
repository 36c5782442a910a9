/*
 * Converts online catalogue songs to and from their JSON object, storing the platform as its raw
 * value. Reading collects all seven strings first and checks the reader once. It then maps the
 * platform text through MusicPlatform::fromRawValue, so an unknown platform is reported only when
 * every key held a string. Writing needs no checks because every value is already a string.
 */
#include "models/OnlineSong.h"

#include "models/JsonObjectReader.h"

using namespace Qt::Literals::StringLiterals;

OnlineSong::OnlineSong(QString id, QString name, QString artist, QString album, MusicPlatform platform,
                       QString picUrl, QString lrcUrl)
    : m_id(std::move(id))
    , m_name(std::move(name))
    , m_artist(std::move(artist))
    , m_album(std::move(album))
    , m_platform(platform)
    , m_picUrl(std::move(picUrl))
    , m_lrcUrl(std::move(lrcUrl))
{
}

JsonResult<OnlineSong> OnlineSong::fromJson(const QJsonValue &json)
{
    if (!json.isObject())
        return JsonResult<OnlineSong>::failure(u"an online song is not a JSON object"_s);
    JsonObjectReader reader(json.toObject(), JsonDateForm::SecondsSinceReferenceDate);
    // Braces read the keys left to right, so the fault reported is the first one in key order.
    struct Fields {
        // Members are declared in key order, so the brace list below fills each member from its
        // matching key.
        QString id, name, artist, album, platform, picUrl, lrcUrl;
    } fields{reader.requiredString(u"id"_s),     reader.requiredString(u"name"_s),
             reader.requiredString(u"artist"_s), reader.requiredString(u"album"_s),
             reader.requiredString(u"platform"_s), reader.requiredString(u"picUrl"_s),
             reader.requiredString(u"lrcUrl"_s)};
    if (reader.failed())
        return JsonResult<OnlineSong>::failure(reader.error());
    // The match is exact and case-sensitive: "Kuwo" fails here, while "kuwo" is accepted.
    const std::optional<MusicPlatform> platform = MusicPlatform::fromRawValue(fields.platform);
    if (!platform)
        return JsonResult<OnlineSong>::failure(u"key \"platform\" holds the unknown platform \"%1\""_s.arg(fields.platform));
    return JsonResult<OnlineSong>::success(OnlineSong(fields.id, fields.name, fields.artist, fields.album, *platform,
                                                      fields.picUrl, fields.lrcUrl));
}

QJsonObject OnlineSong::toJson() const
{
    // picUrl and lrcUrl are written even when they are empty, because fromJson requires every key.
    return QJsonObject{{u"id"_s, m_id},         {u"name"_s, m_name},
                       {u"artist"_s, m_artist}, {u"album"_s, m_album},
                       {u"platform"_s, m_platform.rawValue()},
                       {u"picUrl"_s, m_picUrl}, {u"lrcUrl"_s, m_lrcUrl}};
}
