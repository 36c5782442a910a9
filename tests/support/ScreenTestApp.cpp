/*
 * Prepares the application's environment at construction, before the application exists, and
 * builds and starts it only when start() is called. The environment selects the light scheme, a
 * null audio sink and a music folder in the temporary home.
 */
#include "ScreenTestApp.h"

#include "app/LyraboxApp.h"

#include <QDir>
#include <QFile>
#include <QQuickWindow>
#include <QTest>

ScreenTestApp::ScreenTestApp()
{
    qputenv("LYRABOX_COLOR_SCHEME", "light");
    qputenv("LYRABOX_AUDIO_SINK", "null");
    qputenv("LYRABOX_MUSIC_DIR", QFile::encodeName(musicDirectory()));
    // The folder is created here, so it exists and is empty before the first start.
    QDir().mkpath(musicDirectory());
}

ScreenTestApp::~ScreenTestApp() = default;

QString ScreenTestApp::musicDirectory() const
{
    return m_home.filePath(QStringLiteral("Music"));
}

bool ScreenTestApp::start(const std::function<void()> &servicesMade)
{
    m_app = std::make_unique<LyraboxApp>();
    // servicesMade runs after the application object exists but before its start().
    if (servicesMade)
        servicesMade();
    return m_app->start() && QTest::qWaitForWindowExposed(m_app->window());
}

QQuickWindow *ScreenTestApp::window() const
{
    return m_app ? m_app->window() : nullptr;
}
