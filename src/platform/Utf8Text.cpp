/*
 * Decodes in one stateless pass; any invalid sequence sets the decoder's error and yields nothing.
 */
#include "platform/Utf8Text.h"

#include <QStringDecoder>

std::optional<QString> Utf8Text::strict(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}
