#include "ThemeRows.h"

#include "services/theme/ThemeType.h"

#include <QTest>

void ThemeRows::add(const char *column)
{
    QTest::addColumn<ThemeType::Value>(column);
    for (const ThemeType::Value type : ThemeType::allCases())
        QTest::addRow("%s", qPrintable(ThemeType::rawValue(type))) << type;
}
