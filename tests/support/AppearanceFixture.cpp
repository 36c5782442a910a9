#include "support/AppearanceFixture.h"

#include "platform/DefaultsStore.h"
#include "services/theme/ThemeManager.h"
#include "services/theme/ThemeService.h"

#include <QCoreApplication>
#include <QThreadPool>

AppearanceFixture::AppearanceFixture()
{
    restart();
}

AppearanceFixture::~AppearanceFixture() = default;

void AppearanceFixture::settle()
{
    // A switch takes one turn in the manager and a second one in the service.
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
    // Stored pictures are decoded on the pool and handed over on a later turn.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
}

void AppearanceFixture::restart()
{
    m_service.reset();
    m_manager.reset();
    m_defaults = m_home.openDefaults();
    m_manager = std::make_unique<ThemeManager>(*m_defaults, m_appearance);
    m_service = std::make_unique<ThemeService>(*m_defaults, *m_manager);
}
