/*
 * Saves whether LYRABOX_HOME was set and its value, points it at a fresh temporary directory while
 * the object lives, and restores or unsets it on destruction.
 */
#include "support/TestHome.h"

#include "platform/DefaultsStore.h"

#include <QDir>

TestHome::TestHome()
    : m_previousHome(qgetenv("LYRABOX_HOME"))
    , m_hadPreviousHome(qEnvironmentVariableIsSet("LYRABOX_HOME"))
{
    qputenv("LYRABOX_HOME", m_directory.path().toUtf8());
}

TestHome::~TestHome()
{
    if (m_hadPreviousHome)
        qputenv("LYRABOX_HOME", m_previousHome);
    else
        qunsetenv("LYRABOX_HOME");
}

std::unique_ptr<DefaultsStore> TestHome::openDefaults() const
{
    return std::make_unique<DefaultsStore>(DefaultsStore::defaultFilePath());
}
