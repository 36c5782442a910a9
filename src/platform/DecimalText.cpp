/*
 * Both overloads write the value with std::to_chars in its own type, which gives the shortest text
 * that reads back as exactly that value.
 */
#include "platform/DecimalText.h"

#include <charconv>

namespace {

template <typename T>
QString shortest(T value)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    QString written = QString::fromLatin1(text, result.ptr - text);
    // Whole numbers such as "3" become "3.0"; exponent, nan and inf texts stay as written.
    if (!written.contains(u'.') && !written.contains(u'e') && !written.contains(u'n') && !written.contains(u'i'))
        written += QStringLiteral(".0");
    return written;
}

} // namespace

QString DecimalText::of(double value)
{
    return shortest(value);
}

QString DecimalText::of(float value)
{
    return shortest(value);
}
