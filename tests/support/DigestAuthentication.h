#pragma once

#include "support/TestHttpServer.h"

#include <QString>

// HTTP Digest authentication as a server checks it (RFC 2617, MD5, qop "auth"), for test routes
// that stand for a Digest-only server (Apache mod_auth_digest, npm webdav-server in Digest mode).
// The challenge has the form webdav-server sends.
class DigestAuthentication
{
public:
    DigestAuthentication(QString realm, QString user, QString password);

    // The 401 reply with the WWW-Authenticate challenge.
    TestHttpResponse challenge() const;
    // The request's Authorization is a Digest response to our challenge with the right password.
    bool accepts(const TestHttpRequest &request) const;

private:
    QString m_realm;
    QString m_user;
    QString m_password;
    QByteArray m_nonce;
    QByteArray m_opaque;
};
