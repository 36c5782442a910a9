#include "services/webdav/WebDAVXMLParser.h"

#include "platform/HexDigit.h"
#include "platform/LogCategories.h"
#include "platform/PercentEncoding.h"

#include <QDebug>
#include <QRegularExpression>
#include <QStringDecoder>

#include <expat.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string_view>

using namespace Qt::Literals::StringLiterals;

namespace {

// The elements a listing is read by; names compare by their local part, without case (each
// element's name is looked at twice, so no copy is made of it).
enum class Element { Other, Multistatus, Response, Href, DisplayName, ContentLength, ContentType, LastModified, Collection };

Element elementNamed(std::string_view qualifiedName)
{
    static constexpr std::pair<std::string_view, Element> kNames[] = {
        {"multistatus", Element::Multistatus},
        {"response", Element::Response},
        {"href", Element::Href},
        {"displayname", Element::DisplayName},
        {"getcontentlength", Element::ContentLength},
        {"getcontenttype", Element::ContentType},
        {"getlastmodified", Element::LastModified},
        {"collection", Element::Collection},
    };
    const std::string_view local = qualifiedName.substr(qualifiedName.rfind(':') + 1);
    const auto named = [local](std::string_view name) {
        if (local.size() != name.size())
            return false;
        for (size_t i = 0; i < name.size(); ++i) {
            const char c = local[i];
            if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != name[i])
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

bool hasDotSegment(QStringView path)
{
    for (const QStringView segment : path.tokenize(u'/')) {
        if (segment == u"." || segment == u"..")
            return true;
    }
    return false;
}

// The server path an href names, decoded once: the href resolved against the listed address as
// RFC 3986 says (relative forms, dot segments), its host ignored (proxies write their own), empty
// segments dropped. An href never carries a query or fragment, so a raw "#" or "?" is part of the
// name, as are raw spaces and non-ASCII letters. Nothing when an escape or its UTF-8 is broken or
// the result is no absolute path.
std::optional<QString> resolvedPath(const QString &href, const QUrl &listed)
{
    static constexpr std::string_view kKept = "-._~!$&'()*+,;=:@/%[]";
    static constexpr char kHex[] = "0123456789ABCDEF";
    QByteArray escaped;
    for (const char byte : href.trimmed().toUtf8()) {
        const auto c = static_cast<unsigned char>(byte);
        if ((c < 0x80 && std::isalnum(c) != 0) || kKept.find(byte) != std::string_view::npos) {
            escaped += byte;
        } else {
            escaped += '%';
            escaped += kHex[c >> 4];
            escaped += kHex[c & 0xf];
        }
    }
    const QString text = QString::fromLatin1(escaped);
    std::optional<QString> decoded;
    // What most servers write, an absolute path without dot segments, resolves to itself: only
    // other forms are worth an address parse each.
    if (escaped.startsWith('/') && !escaped.startsWith("//") && !escaped.contains('[') && !escaped.contains(']')) {
        decoded = PercentEncoding::strictDecode(text);
        if (decoded && hasDotSegment(*decoded))
            decoded.reset();
    }
    if (!decoded) {
        const QUrl reference(text, QUrl::StrictMode);
        if (!reference.isValid() || !PercentEncoding::strictDecode(text))
            return std::nullopt;
        const QString path = listed.resolved(reference).path(QUrl::FullyEncoded);
        if (!path.startsWith(u'/'))
            return std::nullopt;
        decoded = PercentEncoding::strictDecode(path);
    }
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

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A character an XML document may hold (XML 1.0, section 2.2).
bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// The character a reference names ("amp", "#38", "#x26"); nothing for any other text.
std::optional<char32_t> referencedCharacter(QStringView name)
{
    static constexpr std::pair<std::u16string_view, char16_t> kEntities[] = {
        {u"amp", u'&'}, {u"lt", u'<'}, {u"gt", u'>'}, {u"quot", u'"'}, {u"apos", u'\''},
    };
    for (const auto &[entity, character] : kEntities) {
        if (name == QStringView(entity))
            return character;
    }
    if (name.size() < 2 || name.front() != u'#')
        return std::nullopt;
    const bool hex = name.at(1) == u'x';
    const QStringView digits = name.mid(hex ? 2 : 1);
    if (digits.isEmpty())
        return std::nullopt;
    char32_t value = 0;
    for (const QChar digit : digits) {
        const char c = digit.unicode() < 0x80 ? char(digit.unicode()) : '\0';
        const int number = hex ? hexDigitValue(c) : (isAsciiDigit(digit) ? c - '0' : -1);
        if (number < 0)
            return std::nullopt;
        value = value * (hex ? 16 : 10) + char32_t(number);
        if (value > 0x10FFFF)
            return std::nullopt;
    }
    return isXmlChar(value) ? std::optional(value) : std::nullopt;
}

// The text of a broken reply with its references replaced as an XML reader would: the five
// predefined entities and numeric references. Anything else after an "&" is no reference the
// writer meant (a raw "&" is what breaks many such replies) and stays as it is.
QString withReferencesReplaced(const QString &text)
{
    QString replaced;
    replaced.reserve(text.size());
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(u'&'); at >= 0; at = text.indexOf(u'&', at + 1)) {
        const qsizetype end = text.indexOf(u';', at + 1);
        if (end < 0)
            break;
        const std::optional<char32_t> character = referencedCharacter(QStringView(text).sliced(at + 1, end - at - 1));
        if (!character)
            continue;
        replaced += QStringView(text).sliced(from, at - from);
        replaced += QString::fromUcs4(&*character, 1);
        from = end + 1;
        at = end;
    }
    replaced += QStringView(text).sliced(from);
    return replaced;
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The value of the ASCII digits text[from, from + count).
int digitsAt(QStringView text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i)
        value = value * 10 + (text[i].unicode() - u'0');
    return value;
}

std::optional<QDateTime> httpDate(QStringView text)
{
    // The date form of HTTP headers: "Tue, 15 Nov 1994 12:45:26 GMT", always in GMT. Read by hand:
    // a locale parse goes through the local time zone, and even a pattern match costs more than
    // the rest of the entry.
    static constexpr std::u16string_view kShape = u"Aaa, 00 Aaa 0000 00:00:00 ";
    static constexpr std::u16string_view kMonths[] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                                      u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
    const auto shape = QStringView(kShape.data(), qsizetype(kShape.size()));
    if (text.size() <= shape.size())
        return std::nullopt;
    for (qsizetype i = 0; i < shape.size(); ++i) {
        const QChar want = shape[i];
        const QChar c = text[i];
        if (want == u'A' || want == u'a' ? !isAsciiLetter(c) : want == u'0' ? !isAsciiDigit(c) : c != want)
            return std::nullopt;
    }
    const QStringView zone = text.sliced(shape.size());
    if (zone != u"GMT" && zone != u"UTC" && zone != u"UT")
        return std::nullopt;
    const QStringView monthName = text.sliced(8, 3);
    const auto month = std::find_if(std::begin(kMonths), std::end(kMonths), [monthName](std::u16string_view name) {
        return monthName == QStringView(name.data(), qsizetype(name.size()));
    });
    if (month == std::end(kMonths))
        return std::nullopt;
    const QDate date(digitsAt(text, 12, 4), int(month - std::begin(kMonths)) + 1, digitsAt(text, 5, 2));
    const QTime time(digitsAt(text, 17, 2), digitsAt(text, 20, 2), digitsAt(text, 23, 2));
    if (!date.isValid() || !time.isValid())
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

// An optionally signed run of ASCII digits; 0 for anything else, or a value out of range.
qint64 decimalOrZero(QStringView text)
{
    const QStringView digits = !text.isEmpty() && (text[0] == u'+' || text[0] == u'-') ? text.sliced(1) : text;
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), isAsciiDigit))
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

namespace {

// One pass of expat over a reply: the handlers gather each response element's fields and turn it
// into an entry at its end tag.
class ListingReader
{
public:
    explicit ListingReader(const QUrl &listed)
        : m_listed(listed)
        , m_parser(XML_ParserCreate(nullptr))
    {
        XML_SetUserData(m_parser.get(), this);
        XML_SetElementHandler(m_parser.get(), &ListingReader::started, &ListingReader::ended);
        XML_SetCharacterDataHandler(m_parser.get(), &ListingReader::characters);
        XML_SetEntityDeclHandler(m_parser.get(), &ListingReader::entityDeclared);
    }

    // False when the text is no well-formed document, or one this reader refuses.
    bool read(const QByteArray &text)
    {
        return XML_Parse(m_parser.get(), text.constData(), int(text.size()), XML_TRUE) == XML_STATUS_OK;
    }

    QString errorString() const { return QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(m_parser.get()))); }
    bool tooDeep() const { return m_tooDeep; }
    bool refused() const { return m_refused; }
    bool isMultistatus() const { return m_isMultistatus; }
    QList<WebDAVFile> takeItems() { return std::move(m_items); }

private:
    struct ParserDeletion
    {
        void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
    };

    static void XMLCALL started(void *self, const XML_Char *name, const XML_Char **)
    {
        static_cast<ListingReader *>(self)->start(name);
    }
    static void XMLCALL ended(void *self, const XML_Char *name)
    {
        static_cast<ListingReader *>(self)->end(name);
    }
    static void XMLCALL characters(void *self, const XML_Char *text, int length)
    {
        auto *reader = static_cast<ListingReader *>(self);
        if (reader->m_inResponse && reader->m_current != Element::Other)
            reader->m_run.append(text, length);
    }
    // External entities are never fetched (expat reads none without a handler for them), so their
    // references come to nothing; an entity with a value could multiply the reply in memory (the
    // "billion laughs"), and no listing declares one.
    static void XMLCALL entityDeclared(void *self, const XML_Char *, int, const XML_Char *value, int,
                                       const XML_Char *, const XML_Char *, const XML_Char *, const XML_Char *)
    {
        auto *reader = static_cast<ListingReader *>(self);
        if (value != nullptr) {
            reader->m_refused = true;
            XML_StopParser(reader->m_parser.get(), XML_FALSE);
        }
    }

    void start(const char *name)
    {
        takeRun();
        if (++m_depth > WebDAVXMLParser::kMaxDepth) {
            m_tooDeep = true;
            XML_StopParser(m_parser.get(), XML_FALSE);
            return;
        }
        m_current = elementNamed(name);
        if (!m_seenRoot) {
            m_seenRoot = true;
            m_isMultistatus = m_current == Element::Multistatus;
        }
        if (m_current == Element::Response) {
            m_inResponse = true;
            m_state = ResponseState();
        }
    }

    void end(const char *name)
    {
        takeRun();
        --m_depth;
        m_current = Element::Other;
        const Element element = elementNamed(name);
        if (element == Element::Collection) {
            m_state.isCollection = true;
        } else if (element == Element::Response && m_inResponse) {
            m_inResponse = false;
            appendEntry();
        }
    }

    // The text of the current field since its last tag, trimmed, goes into the field.
    void takeRun()
    {
        if (m_run.isEmpty())
            return;
        const QString piece = QString::fromUtf8(m_run).trimmed();
        m_run.clear();
        if (piece.isEmpty())
            return;
        switch (m_current) {
        case Element::Href:
            m_state.href += piece;
            break;
        case Element::DisplayName:
            m_state.displayName += piece;
            break;
        case Element::ContentLength:
            m_state.contentLength = decimalOrZero(piece);
            break;
        case Element::ContentType:
            m_state.contentType += piece;
            break;
        case Element::LastModified:
            m_state.lastModified += piece;
            break;
        default:
            break;
        }
    }

    void appendEntry()
    {
        const std::optional<QString> path =
            m_state.href.isEmpty() ? std::nullopt : resolvedPath(m_state.href, m_listed);
        if (!m_state.href.isEmpty() && !path)
            qCInfo(lcWebDAV).noquote() << u"⚠️ WebDAV XML: 跳过无法解析的地址 - "_s + m_state.href;
        if (!path)
            return;
        const QString fileName = m_state.displayName.isEmpty() ? withoutOneTrailingSlash(lastPathComponent(*path))
                                                                : m_state.displayName;
        m_items.append(WebDAVFile(fileName, *path, m_state.isCollection, m_state.contentLength,
                                  m_state.lastModified.isEmpty() ? std::nullopt : httpDate(m_state.lastModified),
                                  m_state.contentType.isEmpty() ? std::nullopt
                                                                : std::optional<QString>(m_state.contentType)));
    }

    const QUrl &m_listed;
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, ParserDeletion> m_parser;
    QList<WebDAVFile> m_items;
    ResponseState m_state;
    Element m_current = Element::Other;
    // Text of the current field not yet taken into it.
    QByteArray m_run;
    bool m_inResponse = false;
    bool m_seenRoot = false;
    bool m_isMultistatus = false;
    bool m_tooDeep = false;
    bool m_refused = false;
    int m_depth = 0;
};

} // namespace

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

    ListingReader reader(m_baseURL);
    const bool wellFormed = reader.read(input);
    if (reader.tooDeep()) {
        qCInfo(lcWebDAV).noquote() << u"❌ WebDAV XML: 嵌套过深，不是目录列表"_s;
        return {};
    }
    if (reader.refused()) {
        qCInfo(lcWebDAV).noquote() << u"❌ WebDAV XML: 声明了实体，不是目录列表"_s;
        return {};
    }
    m_isMultistatus = reader.isMultistatus();
    if (!wellFormed) {
        qCInfo(lcWebDAV).noquote() << u"❌ WebDAV XML 解析错误: "_s + reader.errorString();
        qCInfo(lcWebDAV).noquote() << u"❌ WebDAV XML 解析失败: "_s + reader.errorString();
        return parseAlternative();
    }
    return reader.takeItems();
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
        const std::optional<QString> resolved = resolvedPath(withReferencesReplaced(href.captured(1)), m_baseURL);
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
