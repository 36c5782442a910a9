#pragma once

#include "app/WindowPlacement.h"

#include <QObject>
#include <QSize>
#include <QTimer>

class DefaultsStore;
class QWindow;

// Gives the window the size it had when the user last left it (a portrait phone-like size the
// first time), made to fit the screen it opens on, and keeps each new size, once the user has
// stopped resizing for a moment. A maximised or full-screen window keeps the size it will return
// to. Main thread.
class WindowSizeMemory : public QObject
{
    Q_OBJECT

public:
    static inline const QString widthKey = QStringLiteral("windowWidth");
    static inline const QString heightKey = QStringLiteral("windowHeight");
    static constexpr QSize defaultSize{430, 900};

    WindowSizeMemory(QWindow &window, DefaultsStore &defaults, QObject *parent = nullptr);

    // The size asked for at opening: the stored one, not below the window's minimum, else the
    // default; the screen may make it smaller.
    QSize initialSize() const;
    // Stores the window's size now (also on quit).
    void save();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WindowPlacement placement() const;
    // Brings a window that runs off its screen's available area back inside it.
    void keepOnScreen();

    QWindow &m_window;
    DefaultsStore &m_defaults;
    QTimer m_settle;
};
