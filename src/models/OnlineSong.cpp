#include "models/OnlineSong.h"

#include "services/online/APIConfigService.h"

#include <array>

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

std::optional<OnlineSong> OnlineSong::fromJson(const QJsonValue &json, QString *error)
{
    const auto fail = [error](const QString &fault) {
        if (error)
            *error = fault;
        return std::nullopt;
    };
    if (!json.isObject())
        return fail(QStringLiteral("online song: not an object"));
    const QJsonObject object = json.toObject();

    const std::array<QString, 7> keys{QStringLiteral("id"),       QStringLiteral("name"),
                                      QStringLiteral("artist"),   QStringLiteral("album"),
                                      QStringLiteral("platform"), QStringLiteral("picUrl"),
                                      QStringLiteral("lrcUrl")};
    std::array<QString, 7> values;
    for (size_t i = 0; i < keys.size(); ++i) {
        const QJsonValue value = object.value(keys[i]);
        if (!value.isString())
            return fail(QStringLiteral("online song: \"%1\" is missing or not a string").arg(keys[i]));
        values[i] = value.toString();
    }
    const std::optional<MusicPlatform> platform = MusicPlatform::fromRawValue(values[4]);
    if (!platform)
        return fail(QStringLiteral("online song: unknown platform \"%1\"").arg(values[4]));
    return OnlineSong(values[0], values[1], values[2], values[3], *platform, values[5], values[6]);
}

QJsonObject OnlineSong::toJson() const
{
    return QJsonObject{{QStringLiteral("id"), m_id},
                       {QStringLiteral("name"), m_name},
                       {QStringLiteral("artist"), m_artist},
                       {QStringLiteral("album"), m_album},
                       {QStringLiteral("platform"), m_platform.rawValue()},
                       {QStringLiteral("picUrl"), m_picUrl},
                       {QStringLiteral("lrcUrl"), m_lrcUrl}};
}

std::optional<QUrl> OnlineSong::getPlayUrl(const QString &quality) const
{
    return getPlayUrl(APIConfigService::shared(), quality);
}

std::optional<QUrl> OnlineSong::getCoverUrl() const
{
    return getCoverUrl(APIConfigService::shared());
}

std::optional<QUrl> OnlineSong::getLyricUrl() const
{
    return getLyricUrl(APIConfigService::shared());
}

std::optional<QUrl> OnlineSong::getPlayUrl(const APIConfigService &api, const QString &quality) const
{
    return api.buildURL(m_platform.rawValue(), m_id, QStringLiteral("url"), {{QStringLiteral("br"), quality}});
}

std::optional<QUrl> OnlineSong::getCoverUrl(const APIConfigService &api) const
{
    return api.buildURL(m_platform.rawValue(), m_id, QStringLiteral("pic"));
}

std::optional<QUrl> OnlineSong::getLyricUrl(const APIConfigService &api) const
{
    return api.buildURL(m_platform.rawValue(), m_id, QStringLiteral("lrc"));
}
