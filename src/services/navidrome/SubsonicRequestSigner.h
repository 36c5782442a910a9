#pragma once

#include "models/NavidromeConfig.h"
#include "models/SubsonicReply.h"
#include "services/navidrome/NavidromeServiceError.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <utility>

// Signs Subsonic requests with token authentication: every address carries, in this order,
// u (the account), t (MD5 hex of password + salt), s (a fresh salt), v and c, then the call's own
// items. The password itself is never sent. Every name and value is percent-encoded in full, so a
// user name or search text with "+", "&", "=" or spaces reaches the server as typed.
//
// A signed address is a replayable credential: it must never reach a log line, an error text,
// MPRIS or a file name unredacted (AddressRedaction hides its query).
//
// Stateless apart from the salt source; callable from any thread.
class SubsonicRequestSigner
{
public:
    static inline const QString apiVersion = QStringLiteral("1.16.1");
    static inline const QString clientName = QStringLiteral("AureloPlayer");
    static inline const QString coverSize = QStringLiteral("400");

    using QueryItems = QList<std::pair<QString, QString>>;
    using SaltSource = std::function<QString()>;

    explicit SubsonicRequestSigner(SaltSource saltSource = &SubsonicRequestSigner::randomSalt);

    // The signed address of an endpoint ("ping.view") below the record's API address. Fails with
    // "服务器地址无效" when the record gives no API address and "请求 URL 构建失败" when the
    // signed text does not parse.
    NavidromeOutcome<QUrl> signedAPIURL(const NavidromeConfig &config, const QString &password,
                                        const QString &endpoint, const QueryItems &queryItems) const;
    // Nothing for an absent or empty cover id, or when no address can be built.
    std::optional<QUrl> coverArtURL(const NavidromeConfig &config, const QString &password,
                                    const std::optional<QString> &coverArtId) const;
    std::optional<QUrl> streamURL(const NavidromeConfig &config, const QString &password,
                                  const QString &songId) const;

    // Twelve characters from a–z and 0–9, each drawn from the system's secure generator.
    static QString randomSalt();
    // Lower-case hex MD5 of the UTF-8 bytes.
    static QString md5Hex(const QString &text);
    // Nothing when the status is exactly "ok"; otherwise the Chinese text of a known Subsonic error
    // code (10, 20, 30, 40, 41, 50, 70), else "请求失败" with the server's own message after it.
    static std::optional<NavidromeServiceError> ensureOK(const QString &status,
                                                         const std::optional<SubsonicError> &error);

private:
    SaltSource m_saltSource;
};
