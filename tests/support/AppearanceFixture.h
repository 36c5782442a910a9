#pragma once

#include "platform/SystemAppearance.h"
#include "support/TestHome.h"

#include <memory>

class DefaultsStore;
class ThemeManager;
class ThemeService;

// A theme switcher and an appearance settings service of their own, over a fresh defaults store
// in a temporary home. restart() drops all three and reads them anew from the same file, as the
// next start of the program would; its stored pictures are in place after settle().
class AppearanceFixture
{
public:
    AppearanceFixture();
    ~AppearanceFixture();

    DefaultsStore &defaults() { return *m_defaults; }
    ThemeManager &manager() { return *m_manager; }
    ThemeService &service() { return *m_service; }
    SystemAppearance &appearance() { return m_appearance; }
    const TestHome &home() const { return m_home; }

    // Lets deferred theme switches, and the service's reload after them, run, and the pictures
    // they read be decoded and handed over.
    static void settle();
    void restart();

private:
    TestHome m_home;
    SystemAppearance m_appearance{SystemAppearance::ColorScheme::Light};
    std::unique_ptr<DefaultsStore> m_defaults;
    std::unique_ptr<ThemeManager> m_manager;
    std::unique_ptr<ThemeService> m_service;
};
