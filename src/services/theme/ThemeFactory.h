#pragma once

#include "services/theme/AppTheme.h"
#include "services/theme/ThemeAppearance.h"
#include "services/theme/ThemeType.h"

// Turns a theme type into its theme value. Total: every type has a theme, and every call makes a
// new value.
class ThemeFactory
{
public:
    static AppTheme create(ThemeType::Value type, const ThemeAppearance &appearance);

private:
    static AppTheme colours(ThemeType::Value type, const ThemeAppearance &appearance);
    static AppTheme classic(const ThemeAppearance &appearance);
    static AppTheme neumorphism();
    static AppTheme kawaiiPink(const ThemeAppearance &appearance);
};
