#include "services/webdav/WebDAVXMLParser.h"

#include "platform/LogCategories.h"
#include "platform/PercentEncoding.h"

#include <QDebug>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <cctype>
#include <string_view>

using namespace Qt::Literals::StringLiterals;

namespace {

// The elements a listing is read by; names compare by their local part, without case (each
// element's name is looked at twice, so no copy is made of it).
enum class Element { Other, Multistatus, Response, Href, DisplayName, ContentLength, ContentType, LastModified, Collection };

Element elementNamed(QStringView qualifiedName)
{
    static constexpr std::pair<QStringView, Element> kNames[] = {
        {u"multistatus", Element::Multistatus},
        {u"response", Element::Response},
        {u"href", Element::Href},
        {u"displayname", Element::DisplayName},
        {u"getcontentlength", Element::ContentLength},
        {u"getcontenttype", Element::ContentType},
        {u"getlastmodified", Element::LastModified},
        {u"collection", Element::Collection},
    };
    const QStringView local = qualifiedName.sliced(qualifiedName.lastIndexOf(u':') + 1);
    const auto named = [local](QStringView name) {
        if (local.size() != name.size())
            return false;
        for (qsizetype i = 0; i < name.size(); ++i) {
            if (local[i].toLower() != name[i])
                return false;
        }
        return true;
    };
    for (const auto &[name, element] : kNames) {
        if (named(name))
            return element;
    }
    return Element::Other;
}

// A reply that starts with its first tag and ends with its last (or white space after it) reads
// as it is; only one with something else around it is decoded and trimmed first, since white space
// before the XML declaration would make the document invalid.
bool needsTrimming(const QByteArray &data)
{
    qsizetype last = data.size() - 1;
    while (last >= 0 && (data[last] == ' ' || data[last] == '\t' || data[last] == '\n' || data[last] == '\r'))
        --last;
    return data.front() != '<' || last < 0 || data[last] != '>';
}

std::optional<QString> strictUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The path with every run of "/" made one.
QString withoutEmptySegments(const QString &path)
{
    QString single;
    single.reserve(path.size());
    for (const QChar c : path) {
        if (c != u'/' || !single.endsWith(u'/'))
            single += c;
    }
    return single;
}

// The server path an href names, decoded once: the href resolved against the listed address as
// RFC 3986 says (relative forms, dot segments), its host ignored (proxies write their own), empty
// segments dropped. An href never carries a query or fragment, so a raw "#" or "?" is part of the
// name, as are raw spaces and non-ASCII letters. Nothing when an escape or its UTF-8 is broken or
// the result is no absolute path.
std::optional<QString> resolvedPath(const QString &href, const QUrl &listed)
{
    static constexpr std::string_view kKept = "-._~!$&'()*+,;=:@/%[]";
    QByteArray escaped;
    for (const char byte : href.trimmed().toUtf8()) {
        const auto c = static_cast<unsigned char>(byte);
        if ((c < 0x80 && std::isalnum(c) != 0) || kKept.find(byte) != std::string_view::npos) {
            escaped += byte;
        } else {
            escaped += '%';
            escaped += QByteArray::number(c, 16).rightJustified(2, '0').toUpper();
        }
    }
    const QString text = QString::fromLatin1(escaped);
    const QUrl reference(text, QUrl::StrictMode);
    if (!reference.isValid() || !PercentEncoding::strictDecode(text))
        return std::nullopt;
    const QString path = listed.resolved(reference).path(QUrl::FullyEncoded);
    if (!path.startsWith(u'/'))
        return std::nullopt;
    std::optional<QString> decoded = PercentEncoding::strictDecode(path);
    // Servers read "/dav//a.ogg" as "/dav/a.ogg": one file, so one path (and one song id).
    if (decoded && decoded->contains(u"//"_s))
        *decoded = withoutEmptySegments(*decoded);
    return decoded;
}

// The last path component: trailing "/" ignored, "/" alone stays "/".
QString lastPathComponent(const QString &path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(u'/'))
        trimmed.chop(1);
    if (trimmed == u"/"_s)
        return trimmed;
    return trimmed.mid(trimmed.lastIndexOf(u'/') + 1);
}

QString withoutOneTrailingSlash(QString text)
{
    if (text.endsWith(u'/'))
        text.chop(1);
    return text;
}

std::optional<QDateTime> httpDate(const QString &text)
{
    // The date form of HTTP headers: "Tue, 15 Nov 1994 12:45:26 GMT", always in GMT. Read by hand:
    // a locale parse goes through the local time zone and costs more than the rest of a listing.
    static const QRegularExpression form(
        u"^[A-Za-z]{3}, (\\d{2}) ([A-Za-z]{3}) (\\d{4}) (\\d{2}):(\\d{2}):(\\d{2}) (GMT|UTC|UT)$"_s);
    static const QStringList months{u"Jan"_s, u"Feb"_s, u"Mar"_s, u"Apr"_s, u"May"_s, u"Jun"_s,
                                    u"Jul"_s, u"Aug"_s, u"Sep"_s, u"Oct"_s, u"Nov"_s, u"Dec"_s};
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const qsizetype month = months.indexOf(match.captured(2));
    const QDate date(match.captured(3).toInt(), int(month) + 1, match.captured(1).toInt());
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    if (month < 0 || !date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

// The state of the response element being read.
struct ResponseState
{
    QString href;
    QString displayName;
    bool isCollection = false;
    qint64 contentLength = 0;
    QString contentType;
    QString lastModified;
};

qint64 decimalOrZero(const QString &text)
{
    static const QRegularExpression number(u"^[+-]?[0-9]+$"_s);
    if (!number.match(text).hasMatch())
        return 0;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? value : 0;
}

} // namespace

WebDAVXMLParser::WebDAVXMLParser(QByteArray data, QUrl baseURL)
    : m_data(std::move(data))
    , m_baseURL(std::move(baseURL))
{
}

QList<WebDAVFile> WebDAVXMLParser::parse()
{
    m_isMultistatus = false;
    if (m_data.isEmpty()) {
        qCInfo(lcWebDAV).noquote() << u"⚠️ WebDAV XML: 数据为空"_s;
        return {};
    }
    QByteArray input = m_data;
    if (needsTrimming(m_data)) {
        if (const std::optional<QString> text = strictUtf8(m_data))
            input = text->trimmed().toUtf8();
    }

    QXmlStreamReader reader(input);
    reader.setNamespaceProcessing(false);
    QList<WebDAVFile> items;
    ResponseState state;
    Element currentElement = Element::Other;
    bool inResponse = false;
    bool seenRoot = false;
    int depth = 0;

    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (++depth > kMaxDepth) {
                qCInfo(lcWebDAV).noquote() << u"❌ WebDAV XML: 嵌套过深，不是目录列表"_s;
                m_isMultistatus = false;
                return {};
            }
            currentElement = elementNamed(reader.qualifiedName());
            if (!seenRoot) {
                seenRoot = true;
                m_isMultistatus = currentElement == Element::Multistatus;
            }
            if (currentElement == Element::Response) {
                inResponse = true;
                state = ResponseState();
            }
            break;
        }
        case QXmlStreamReader::Characters: {
            if (!inResponse)
                break;
            const QStringView piece = reader.text().trimmed();
            if (piece.isEmpty())
                break;
            if (currentElement == Element::Href)
                state.href += piece;
            else if (currentElement == Element::DisplayName)
                state.displayName += piece;
            else if (currentElement == Element::ContentLength)
                state.contentLength = decimalOrZero(piece.toString());
            else if (currentElement == Element::ContentType)
                state.contentType += piece;
            else if (currentElement == Element::LastModified)
                state.lastModified += piece;
            break;
        }
        case QXmlStreamReader::EndElement: {
            --depth;
            const Element element = elementNamed(reader.qualifiedName());
            if (element == Element::Collection) {
                state.isCollection = true;
            } else if (element == Element::Response && inResponse) {
                inResponse = false;
                const std::optional<QString> path = state.href.isEmpty()
                    ? std::nullopt
                    : resolvedPath(state.href, m_baseURL);
                if (!state.href.isEmpty() && !path)
                    qCInfo(lcWebDAV).noquote() << u"⚠️ WebDAV XML: 跳过无法解析的地址 - "_s + state.href;
                if (path) {
                    const QString fileName = state.displayName.isEmpty()
                        ? withoutOneTrailingSlash(lastPathComponent(*path))
                        : state.displayName;
                    items.append(WebDAVFile(fileName, *path, state.isCollection, state.contentLength,
                                            state.lastModified.isEmpty() ? std::nullopt : httpDate(state.lastModified),
                                            state.contentType.isEmpty() ? std::nullopt
                                                                        : std::optional<QString>(state.contentType)));
                }
            }
            currentElement = Element::Other;
            break;
        }
        default:
            break;
        }
    }
    if (reader.hasError()) {
        qCInfo(lcWebDAV).noquote() << u"❌ WebDAV XML 解析错误: "_s + reader.errorString();
        qCInfo(lcWebDAV).noquote() << u"❌ WebDAV XML 解析失败: "_s + reader.errorString();
        return parseAlternative();
    }
    return items;
}

QList<WebDAVFile> WebDAVXMLParser::parseAlternative() const
{
    const std::optional<QString> text = strictUtf8(m_data);
    if (!text)
        return {};
    qCInfo(lcWebDAV).noquote() << u"📡 尝试备用解析方法..."_s;
    static const QRegularExpression hrefPattern(u"<[dD]:href>([^<]+)</[dD]:href>"_s);
    static const QRegularExpression responsePattern(u"<[dD]:response[^>]*>([\\s\\S]*?)</[dD]:response>"_s);
    static const QRegularExpression collectionPattern(u"<[dD]:collection\\s*/>"_s);
    QList<WebDAVFile> items;
    auto responses = responsePattern.globalMatch(*text);
    while (responses.hasNext()) {
        const QString response = responses.next().captured(0);
        const QRegularExpressionMatch href = hrefPattern.match(response);
        if (!href.hasMatch())
            continue;
        const std::optional<QString> resolved = resolvedPath(href.captured(1), m_baseURL);
        if (!resolved)
            continue;
        const QString &path = *resolved;
        QString name = withoutOneTrailingSlash(lastPathComponent(path));
        if (name.isEmpty())
            name = path;
        const bool isDirectory = collectionPattern.match(response).hasMatch() || path.endsWith(u'/');
        items.append(WebDAVFile(name, path, isDirectory));
    }
    qCInfo(lcWebDAV).noquote() << u"📡 备用解析找到 %1 个项目"_s.arg(items.size());
    return items;
}
