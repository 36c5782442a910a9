#pragma once

#include <QObject>
#include <QSize>
#include <QTimer>

class DefaultsStore;
class QWindow;

// Gives the window the size it had when the user last left it (a portrait phone-like size the
// first time) and keeps each new size, once the user has stopped resizing for a moment. A
// maximised or full-screen window keeps the size it will return to. Main thread.
class WindowSizeMemory : public QObject
{
    Q_OBJECT

public:
    static inline const QString widthKey = QStringLiteral("windowWidth");
    static inline const QString heightKey = QStringLiteral("windowHeight");
    static constexpr QSize defaultSize{430, 900};

    WindowSizeMemory(QWindow &window, DefaultsStore &defaults, QObject *parent = nullptr);

    // The size to open with: the stored one, not below the window's minimum, else the default.
    QSize initialSize() const;
    // Stores the window's size now (also on quit).
    void save();

private:
    QWindow &m_window;
    DefaultsStore &m_defaults;
    QTimer m_settle;
};
