/*
 * Builds Qt Test data rows, one per ThemeType case (or two, light and dark), each named by the
 * theme's raw value; call it from a _data slot.
 */
#include "ThemeRows.h"

#include "services/theme/ThemeType.h"

#include <QTest>

void ThemeRows::add(const char *column)
{
    QTest::addColumn<ThemeType::Value>(column);
    for (const ThemeType::Value type : ThemeType::allCases())
        QTest::addRow("%s", qPrintable(ThemeType::rawValue(type))) << type;
}

void ThemeRows::addInLightAndDark()
{
    QTest::addColumn<ThemeType::Value>("theme");
    QTest::addColumn<bool>("dark");
    for (const ThemeType::Value type : ThemeType::allCases())
        for (const bool dark : {false, true})
            QTest::addRow("%s-%s", qPrintable(ThemeType::rawValue(type)), dark ? "dark" : "light") << type << dark;
}
