#include "services/import/ImportedFileNames.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace {

constexpr qsizetype kDigestPrefixLength = 16;

bool isAsciiHexDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Full-width digits and letters (U+FF10…) count as well: copies made on other systems may carry
// a prefix their character test accepted.
bool isHexDigit(QChar c)
{
    constexpr char16_t fullWidthOffset = 0xFF10 - u'0';
    const char16_t unit = c.unicode();
    return isAsciiHexDigit(unit) || (unit >= 0xFF10 && isAsciiHexDigit(static_cast<char16_t>(unit - fullWidthOffset)));
}

// The last "." that stands as a character of its own: a dot that a combining mark joins into one
// grapheme does not end the name.
QString withoutExtension(const QString &name)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    qsizetype lastDot = -1;
    qsizetype start = 0;
    while (graphemes.toNextBoundary() != -1) {
        const qsizetype end = graphemes.position();
        if (end - start == 1 && name.at(start) == QLatin1Char('.'))
            lastDot = start;
        start = end;
    }
    return lastDot < 0 ? name : name.left(lastDot);
}

// Space separators (Zs) and the tab; line breaks stay.
bool isTrimmedSpace(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QString trimSpaces(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmedSpace(text.at(begin)))
        ++begin;
    while (end > begin && isTrimmedSpace(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

QString ImportedFileNames::stableHash(const QString &text)
{
    const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.left(kDigestPrefixLength / 2).toHex()).toUpper();
}

QString ImportedFileNames::songId(const QString &audioFilePath)
{
    return stableHash(QFileInfo(audioFilePath).fileName());
}

QString ImportedFileNames::copyName(const QString &pickedName)
{
    return stableHash(pickedName) + QLatin1Char('_') + pickedName;
}

QString ImportedFileNames::originalName(const QString &fileName)
{
    const qsizetype underscore = fileName.indexOf(QLatin1Char('_'));
    if (underscore != kDigestPrefixLength)
        return fileName;
    for (qsizetype i = 0; i < kDigestPrefixLength; ++i) {
        if (!isHexDigit(fileName.at(i)))
            return fileName;
    }
    return fileName.mid(underscore + 1);
}

QString ImportedFileNames::cleanFileName(const QString &fileName)
{
    static const QRegularExpression uuidPrefix(QStringLiteral(
        "^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}_"));
    // Unicode properties make \d any decimal digit (full-width ones too) and \s any white space.
    static const QRegularExpression trackNumberPrefix(QStringLiteral("^\\d+\\.?\\s*[-\u2013\u2014]?\\s*"),
                                                      QRegularExpression::UseUnicodePropertiesOption);
    QString title = withoutExtension(fileName);
    title.remove(uuidPrefix);
    title.remove(trackNumberPrefix);
    return trimSpaces(title);
}
