#pragma once

#include "viewmodels/miniplayer/MiniPlayerFan.h"

#include <QObject>
#include <QPointF>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One badge of the open control fan as the screen draws it.
class MiniPlayerBadge
{
    Q_GADGET
    QML_VALUE_TYPE(miniPlayerBadge)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QPointF offset MEMBER offset CONSTANT)
    Q_PROPERTY(QString symbol MEMBER symbol CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(bool highlighted MEMBER highlighted CONSTANT)
    // The symbol takes the primary colour: highlighted, or the favourite badge of a favourite.
    Q_PROPERTY(bool tinted MEMBER tinted CONSTANT)

public:
    MiniPlayerFan::ControlAction action = MiniPlayerFan::ControlAction::PlayPause;
    // The action's key, for object names: "playPause", "next", "previous", "locate", "favorite".
    QString name;
    // From the disc centre, in points.
    QPointF offset;
    QString symbol;
    QString label;
    bool highlighted = false;
    bool tinted = false;

    friend bool operator==(const MiniPlayerBadge &, const MiniPlayerBadge &) = default;
};
