#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The Authorization header that answers an HTTP Digest challenge (RFC 2617: MD5, qop "auth" or
// none), as Apache mod_auth_digest and the npm webdav-server ask for it. User names and
// passwords go in as UTF-8, so a Chinese account name works (QAuthenticator sends Latin-1).
// Plain functions, any thread.
class DigestAuthorization
{
public:
    DigestAuthorization() = delete;

    // Nothing when the WWW-Authenticate value holds no Digest challenge we can answer (another
    // algorithm, qop "auth-int" only, no nonce).
    static std::optional<QByteArray> answer(const QByteArray &wwwAuthenticate, const QByteArray &method,
                                            const QByteArray &uri, const QString &user, const QString &password);
};
