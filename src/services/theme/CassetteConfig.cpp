/*
 * Converts cassette placements to and from JSON, singly and as a map keyed by style. fromJson and
 * toJson share the key constants. The dictionary functions fail as a whole rather than dropping
 * entries.
 */
#include "services/theme/CassetteConfig.h"

#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>

namespace {

const QString kScale = QStringLiteral("scale");
const QString kOffsetX = QStringLiteral("offsetX");
const QString kOffsetY = QStringLiteral("offsetY");

} // namespace

bool CassetteConfig::isFinite() const
{
    return std::isfinite(scale) && std::isfinite(offsetX) && std::isfinite(offsetY);
}

QJsonObject CassetteConfig::toJson() const
{
    // Does not check finiteness; encodeDictionary does that before calling it.
    return {{kScale, scale}, {kOffsetX, offsetX}, {kOffsetY, offsetY}};
}

std::optional<CassetteConfig> CassetteConfig::fromJson(const QJsonObject &object)
{
    const QJsonValue scale = object.value(kScale);
    const QJsonValue offsetX = object.value(kOffsetX);
    const QJsonValue offsetY = object.value(kOffsetY);
    // isDouble holds for every JSON number, integers included, so "scale": 1 passes; a missing
    // member or a string fails.
    if (!scale.isDouble() || !offsetX.isDouble() || !offsetY.isDouble())
        return std::nullopt;
    return CassetteConfig{scale.toDouble(), offsetX.toDouble(), offsetY.toDouble()};
}

std::optional<QMap<QString, CassetteConfig>> CassetteConfig::decodeDictionary(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // A parse error or a top-level array gives nothing rather than an empty map.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    QMap<QString, CassetteConfig> configs;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isObject())
            return std::nullopt;
        const auto config = fromJson(it.value().toObject());
        if (!config)
            return std::nullopt;
        configs.insert(it.key(), *config);
    }
    return configs;
}

std::optional<QByteArray> CassetteConfig::encodeDictionary(const QMap<QString, CassetteConfig> &configs)
{
    QJsonObject object;
    for (auto it = configs.begin(); it != configs.end(); ++it) {
        // Any non-finite field in any entry fails the whole encoding, so nothing partial is
        // written.
        if (!it.value().isFinite())
            return std::nullopt;
        object.insert(it.key(), it.value().toJson());
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
