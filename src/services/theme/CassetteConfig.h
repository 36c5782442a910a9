#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// Where the cover sits inside a cassette picture: its side as a fraction of the area given to the
// cover, and its shift as fractions of the picture's size (positive moves right and down).
//
// JSON form: {"scale": …, "offsetX": …, "offsetY": …}, all three numbers required, other members
// ignored.
class CassetteConfig
{
    Q_GADGET
    QML_VALUE_TYPE(cassetteConfig)
    Q_PROPERTY(double scale MEMBER scale)
    Q_PROPERTY(double offsetX MEMBER offsetX)
    Q_PROPERTY(double offsetY MEMBER offsetY)

public:
    double scale = 0.18;
    double offsetX = 0;
    double offsetY = -0.2;

    bool isFinite() const;

    QJsonObject toJson() const;
    static std::optional<CassetteConfig> fromJson(const QJsonObject &object);

    // The placements of every adjusted style, keyed by the style's raw value, as one JSON object.
    // Decoding fails as a whole when any entry is not a placement; encoding fails when a number is
    // not finite, since JSON cannot hold it.
    static std::optional<QMap<QString, CassetteConfig>> decodeDictionary(const QByteArray &json);
    static std::optional<QByteArray> encodeDictionary(const QMap<QString, CassetteConfig> &configs);

    friend bool operator==(const CassetteConfig &, const CassetteConfig &) = default;
};
