#pragma once

#include <QList>

// How the dancing figure of the emoji picker's preview moves with the player's simulated levels:
// the bass (first level) lifts it, the middle (fourth level) tilts it and the loudest level grows
// it. A list too short for a level gives 0.3 for it. Pure value; any thread.
struct DancingFigureMotion
{
    double scale = 1;
    double offsetY = 0;  // points, negative is up
    double rotation = 0; // degrees, positive is clockwise

    static DancingFigureMotion fromLevels(const QList<double> &levels);
};
