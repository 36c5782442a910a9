#pragma once

#include <QString>

#include <optional>

// Percent-encoding of text that goes into addresses and ids, and its strict inverse.
class PercentEncoding
{
public:
    // Every character except Unicode letters, marks and digits (of any script) and the characters
    // of keptAsIs becomes "%" and two upper-case hex digits per byte of its UTF-8 form.
    static QString encodeExceptLettersMarksDigits(const QString &text, const QString &keptAsIs = QString());

    // The text with its escapes decoded as UTF-8; nothing when a "%" is not followed by two hex
    // digits or the decoded bytes are not UTF-8.
    static std::optional<QString> strictDecode(const QString &text);
    // strictDecode(), or the text unchanged when it fails.
    static QString decodeOrKeep(const QString &text);
};
