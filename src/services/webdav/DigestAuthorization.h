#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The Authorization header that answers an HTTP Digest challenge (RFC 7616, and RFC 2617 before
// it): algorithms SHA-256, SHA-256-sess, MD5 and MD5-sess, qop "auth" or none. A server offers one
// challenge per algorithm, in the order it prefers them (lighttpd and Apache send SHA-256 before
// MD5); the first one answerable here is answered. SHA-512-256 is skipped in favour of the next:
// Qt's hashes have no SHA-512/256, and no server offers it alone. User names and passwords go in as
// UTF-8, so a Chinese account name works (QAuthenticator sends Latin-1).
// Plain functions, any thread.
class DigestAuthorization
{
public:
    DigestAuthorization() = delete;

    struct Challenge
    {
        QByteArray algorithm; // as sent; "MD5" when absent
        QByteArray realm;
        QByteArray nonce;
        QByteArray opaque;
        bool hasOpaque = false;
        QList<QByteArray> qops; // empty: the server named none
        bool hasQop = false;
    };

    // Every Digest challenge of a WWW-Authenticate value (several header lines joined by ", "
    // included), in order; other schemes' challenges are passed over. Reads each byte once.
    static QList<Challenge> challenges(QByteArrayView wwwAuthenticate);

    // Nothing when the value holds no Digest challenge we can answer (only other algorithms,
    // qop "auth-int" only, no nonce). The client nonce is random unless one is given.
    static std::optional<QByteArray> answer(const QByteArray &wwwAuthenticate, const QByteArray &method,
                                            const QByteArray &uri, const QString &user, const QString &password,
                                            QByteArray cnonce = {});
};
