#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Bytes read as UTF-8 text only when every byte sequence is valid UTF-8; nothing otherwise, so a
// reply or a file in another encoding is never shown or parsed as mangled text.
class Utf8Text
{
public:
    static std::optional<QString> strict(const QByteArray &bytes);
};
