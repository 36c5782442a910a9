/*
 * Builds token-signed Subsonic addresses for API calls, cover art and streams, draws salts, and
 * maps a reply's status and error code to the user's failure text. signedAPIURL is the one road:
 * coverArtURL and streamURL call it with their endpoint and items and turn any failure into
 * nothing. ensureOK stands apart and is applied to decoded replies. The salt source given at
 * construction is the only state, and each signed address takes a fresh salt from it.
 */
#include "services/navidrome/SubsonicRequestSigner.h"

#include "platform/RequestQuery.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QStringView kSaltAlphabet = u"abcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kSaltLength = 12;

// The error codes of the Subsonic API, told in Chinese; the server's English text is not shown.
std::optional<QString> knownErrorText(qint64 code)
{
    switch (code) {
    case 10: return u"请求缺少必需的参数"_s;
    case 20: return u"客户端版本过旧，服务器不再支持"_s;
    case 30: return u"服务器版本过旧，请升级服务器"_s;
    case 40:
    case 41: return u"认证失败，请检查用户名和密码"_s;
    case 50: return u"该账户无权执行此操作"_s;
    case 70: return u"请求的内容在服务器上不存在"_s;
    default: return std::nullopt;
    }
}

} // namespace

SubsonicRequestSigner::SubsonicRequestSigner(SaltSource saltSource)
    : m_saltSource(std::move(saltSource))
{
}

NavidromeOutcome<QUrl> SubsonicRequestSigner::signedAPIURL(const NavidromeConfig &config, const QString &password,
                                                           const QString &endpoint,
                                                           const QueryItems &queryItems) const
{
    const std::optional<QUrl> base = config.apiBaseURL();
    if (!base)
        return NavidromeServiceError(u"服务器地址无效"_s);
    // A salt is drawn per call, so two addresses for the same song differ in s and t; the server
    // hashes its stored password with the sent salt to check t.
    const QString salt = m_saltSource();
    const QString token = md5Hex(password + salt);

    // Any query or fragment of the typed address is replaced by the signed query.
    QString address = base->toString(QUrl::FullyEncoded | QUrl::RemoveQuery | QUrl::RemoveFragment);
    // The slash keeps the endpoint a separate segment: a base ending in "/rest" gives
    // ".../rest/ping.view", not ".../restping.view".
    if (!address.endsWith(u'/'))
        address += u'/';
    address += RequestQuery::encoded(endpoint);

    // Authentication items go first in fixed order; a caller item with the same name is appended
    // after them rather than replacing one.
    QueryItems items{{u"u"_s, config.username()}, {u"t"_s, token}, {u"s"_s, salt},
                     {u"v"_s, apiVersion},        {u"c"_s, clientName}};
    items.append(queryItems);
    const std::optional<QUrl> url = RequestQuery::appended(address, items);
    if (!url)
        return NavidromeServiceError(u"请求 URL 构建失败"_s);
    return *url;
}

std::optional<QUrl> SubsonicRequestSigner::coverArtURL(const NavidromeConfig &config, const QString &password,
                                                       const std::optional<QString> &coverArtId) const
{
    if (!coverArtId || coverArtId->isEmpty())
        return std::nullopt;
    const auto url = signedAPIURL(config, password, u"getCoverArt.view"_s,
                                  {{u"id"_s, *coverArtId}, {u"size"_s, coverSize}});
    // A signing failure is dropped here, so callers see only an absent cover and never the failure
    // text.
    if (const QUrl *address = std::get_if<QUrl>(&url))
        return *address;
    return std::nullopt;
}

std::optional<QUrl> SubsonicRequestSigner::streamURL(const NavidromeConfig &config, const QString &password,
                                                     const QString &songId) const
{
    const auto url = signedAPIURL(config, password, u"stream.view"_s, {{u"id"_s, songId}});
    if (const QUrl *address = std::get_if<QUrl>(&url))
        return *address;
    return std::nullopt;
}

QString SubsonicRequestSigner::randomSalt()
{
    QString salt;
    salt.reserve(kSaltLength);
    QRandomGenerator *generator = QRandomGenerator::system();
    // bounded(36) picks each index in 0..35, so twelve draws give about 62 bits of salt.
    for (int i = 0; i < kSaltLength; ++i)
        salt.append(kSaltAlphabet.at(generator->bounded(int(kSaltAlphabet.size()))));
    return salt;
}

QString SubsonicRequestSigner::md5Hex(const QString &text)
{
    // toHex yields lower-case ASCII digits, so reading them as Latin-1 is exact.
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

std::optional<NavidromeServiceError> SubsonicRequestSigner::ensureOK(const QString &status,
                                                                     const std::optional<SubsonicError> &error)
{
    // The comparison is exact: "OK" or "ok " counts as a failure.
    if (status == u"ok"_s)
        return std::nullopt;
    // A known code wins over the server's message. Code 40 gives the authentication text whatever
    // the message says. An unknown code with the message "x" gives the generic text followed by
    // "x".
    if (const std::optional<QString> text = error && error->code ? knownErrorText(*error->code) : std::nullopt)
        return NavidromeServiceError(*text);
    if (error && error->message && !error->message->isEmpty())
        return NavidromeServiceError(u"请求失败：%1"_s.arg(*error->message));
    return NavidromeServiceError(u"请求失败"_s);
}
