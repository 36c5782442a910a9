#include "platform/PercentEncoding.h"

#include "platform/HexDigit.h"

#include <QByteArray>
#include <QList>
#include <QStringDecoder>

namespace {

bool isLetterMarkOrDigit(char32_t codePoint)
{
    switch (QChar::category(codePoint)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

} // namespace

QString PercentEncoding::encodeExceptLettersMarksDigits(const QString &text, const QString &keptAsIs)
{
    static const char hex[] = "0123456789ABCDEF";
    QString encoded;
    encoded.reserve(text.size() * 3);
    const QList<uint> codePoints = text.toUcs4();
    for (uint codePoint : codePoints) {
        const char32_t c = char32_t(codePoint);
        const QString character = QString::fromUcs4(&c, 1);
        if (isLetterMarkOrDigit(c) || (!keptAsIs.isEmpty() && keptAsIs.contains(character))) {
            encoded += character;
            continue;
        }
        const QByteArray bytes = character.toUtf8();
        for (char byte : bytes) {
            encoded += QLatin1Char('%');
            encoded += QLatin1Char(hex[(uchar(byte) >> 4) & 0xF]);
            encoded += QLatin1Char(hex[uchar(byte) & 0xF]);
        }
    }
    return encoded;
}

std::optional<QString> PercentEncoding::strictDecode(const QString &text)
{
    const QByteArray in = text.toUtf8();
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out += in[i];
            continue;
        }
        if (i + 2 >= in.size())
            return std::nullopt;
        const int high = hexDigitValue(in[i + 1]);
        const int low = hexDigitValue(in[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        out += char(high * 16 + low);
        i += 2;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(out);
    if (utf8.hasError())
        return std::nullopt;
    return decoded;
}

QString PercentEncoding::decodeOrKeep(const QString &text)
{
    return strictDecode(text).value_or(text);
}
