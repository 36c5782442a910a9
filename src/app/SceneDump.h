#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QQuickWindow;

// A look into the window for the journey test, which drives the real executable with the
// desktop's own pointer and keys and has no other way to find where a song row or a menu entry
// is drawn, nor to read what a screen says. Only made when LYRABOX_SCENE_DUMP names a local
// socket: each connection receives one JSON array of the items shown now (those with an object
// name, and texts), with their place on the screen, the names of the named items they lie in and
// whether they take input, then is closed. It reads the scene; it never
// changes it. Main thread.
class SceneDump : public QObject
{
    Q_OBJECT

public:
    static inline const char *environmentVariable = "LYRABOX_SCENE_DUMP";

    // Listens on the socket named by the environment, for the window; none when it names none or
    // the socket cannot be made (said on the console).
    static SceneDump *startIfAsked(QQuickWindow &window);

    // The items shown now, as the socket hands them.
    static QByteArray describe(QQuickWindow &window);

private:
    SceneDump(QQuickWindow &window, QLocalServer *server);

    QQuickWindow &m_window;
};
