#pragma once

// The rows of a Qt Test table that runs a test once in each theme: one column of
// ThemeType::Value of that name, one row per theme named after its raw value.
class ThemeRows
{
public:
    static void add(const char *column = "theme");
    // The same rows once in the light and once in the dark appearance: a column "theme" and a
    // bool column "dark", rows named "<theme>-light" and "<theme>-dark".
    static void addInLightAndDark();
};
