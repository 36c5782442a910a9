#pragma once

#include <QString>

// Numbers in console lines the way the system writes them: the shortest text that reads back as
// the same value, always with a decimal point ("0.0", "3.5", "-2.0", "1e-05"). A float is written
// as a float, so 0.1f reads "0.1", not the digits of its double widening.
class DecimalText
{
public:
    static QString of(double value);
    static QString of(float value);
};
