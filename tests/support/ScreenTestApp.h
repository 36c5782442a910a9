#pragma once

#include "TestHome.h"

#include <QString>

#include <functional>
#include <memory>

class LyraboxApp;
class QQuickWindow;

// The whole application as main() starts it, for screen tests: on a temporary home, in the light
// colour scheme, with no sound card and an empty music folder of its own. The home is there at
// once, so a test can lay its files and settings in place before start().
class ScreenTestApp
{
public:
    ScreenTestApp();
    ~ScreenTestApp();
    ScreenTestApp(const ScreenTestApp &) = delete;
    ScreenTestApp &operator=(const ScreenTestApp &) = delete;

    const TestHome &home() const { return m_home; }
    QString musicDirectory() const;

    // Creates the services, runs servicesMade (for what must change after the services exist and
    // before the window loads), shows the window and waits until it is on screen; false when it
    // never was.
    bool start(const std::function<void()> &servicesMade = {});
    // The main window once start() has succeeded.
    QQuickWindow *window() const;

private:
    TestHome m_home;
    std::unique_ptr<LyraboxApp> m_app;
};
