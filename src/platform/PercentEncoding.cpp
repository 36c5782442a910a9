/*
 * Percent-encodes text by Unicode category and decodes it back strictly. The encoder walks the
 * UTF-16 units, joins surrogate pairs into code points, keeps letters, marks, digits and
 * caller-chosen characters, and writes every other code point as its UTF-8 bytes in %XX form. The
 * decoder turns the escapes back into bytes and rejects the whole text unless they form valid
 * UTF-8; decodeOrKeep falls back to the input.
 */
#include "platform/PercentEncoding.h"

#include "platform/HexDigit.h"

#include <QByteArray>
#include <QList>
#include <QStringDecoder>

namespace {

bool isLetterMarkOrDigit(char32_t codePoint)
{
    // All three number categories count as digits, so Roman numerals and superscripts also stay
    // unencoded. Punctuation, symbols, separators and controls give false.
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

// One pass over the UTF-16 text, nothing allocated per character: a scan makes a song id of every
// file it lists with this.
QString PercentEncoding::encodeExceptLettersMarksDigits(const QString &text, const QString &keptAsIs)
{
    static const char hex[] = "0123456789ABCDEF";
    QString encoded;
    encoded.reserve(text.size() * 3);
    const auto appendByte = [&encoded](uint byte) {
        encoded += QLatin1Char('%');
        encoded += QLatin1Char(hex[(byte >> 4) & 0xF]);
        encoded += QLatin1Char(hex[byte & 0xF]);
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        // A high surrogate followed by a low one makes one code point, and i moves past the low
        // half.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), text.at(++i).unicode());
        else if (QChar::isSurrogate(c))
            c = QChar::ReplacementCharacter; // as a lone half of a pair reads in UTF-32
        // Rebuilds the character as UTF-16 for the keptAsIs lookup and the copy; the second unit
        // is used only above U+FFFF.
        const char16_t units[2] = {c > 0xFFFF ? QChar::highSurrogate(c) : char16_t(c), QChar::lowSurrogate(c)};
        const QStringView character(units, c > 0xFFFF ? 2 : 1);
        if (isLetterMarkOrDigit(c) || (!keptAsIs.isEmpty() && keptAsIs.contains(character))) {
            encoded += character;
        } else if (c < 0x80) {
            appendByte(c);
        } else if (c < 0x800) {
            appendByte(0xC0 | (c >> 6));
            appendByte(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            appendByte(0xE0 | (c >> 12));
            appendByte(0x80 | ((c >> 6) & 0x3F));
            appendByte(0x80 | (c & 0x3F));
        } else {
            appendByte(0xF0 | (c >> 18));
            appendByte(0x80 | ((c >> 12) & 0x3F));
            appendByte(0x80 | ((c >> 6) & 0x3F));
            appendByte(0x80 | (c & 0x3F));
        }
    }
    return encoded;
}

std::optional<QString> PercentEncoding::strictDecode(const QString &text)
{
    // Works on the UTF-8 bytes, so literal non-ASCII characters and escaped bytes join into one
    // byte sequence.
    const QByteArray in = text.toUtf8();
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out += in[i];
            continue;
        }
        // A "%" needs two more bytes: in "ab%4", i = 2 and i + 2 = 4 reaches the size, so the
        // whole text fails.
        if (i + 2 >= in.size())
            return std::nullopt;
        const int high = hexDigitValue(in[i + 1]);
        const int low = hexDigitValue(in[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        out += char(high * 16 + low);
        i += 2;
    }
    // Decodes the whole buffer at once. A cut-short sequence such as a lone %C3, or an invalid
    // byte, sets hasError.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(out);
    if (utf8.hasError())
        return std::nullopt;
    return decoded;
}

QString PercentEncoding::decodeOrKeep(const QString &text)
{
    // An input such as "100%" fails strict decoding and comes back as it is.
    return strictDecode(text).value_or(text);
}
