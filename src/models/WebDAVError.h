#pragma once

#include <QString>

// The failures of the WebDAV client, each with the Chinese text the cloud screens show.
class WebDAVError
{
public:
    enum class Kind {
        ServerError,          // an HTTP status the client does not expect; statusCode() holds it
        NetworkError,         // the transfer failed; networkErrorText() says why
        InvalidConfig,        // the server record cannot be used (no password, bad port)
        InvalidURL,           // no address can be made of the server record
        ConnectionFailed,     // the reply is not an HTTP reply
        AuthenticationFailed, // 401
        ParseError,           // a 2xx reply that is not a WebDAV folder listing
        FileNotFound,         // 404
        AccessDenied,         // 403
    };

    static WebDAVError serverError(int statusCode) { return WebDAVError(Kind::ServerError, statusCode, {}); }
    static WebDAVError networkError(const QString &description) { return WebDAVError(Kind::NetworkError, 0, description); }
    static WebDAVError of(Kind kind) { return WebDAVError(kind, 0, {}); }
    // 401, 403 and 404 map to their own kinds, every other status to ServerError.
    static WebDAVError forStatus(int statusCode);

    Kind kind() const { return m_kind; }
    int statusCode() const { return m_statusCode; }
    const QString &networkErrorText() const { return m_networkErrorText; }
    QString errorDescription() const;

    friend bool operator==(const WebDAVError &a, const WebDAVError &b)
    {
        return a.m_kind == b.m_kind && a.m_statusCode == b.m_statusCode && a.m_networkErrorText == b.m_networkErrorText;
    }

private:
    WebDAVError(Kind kind, int statusCode, QString networkErrorText)
        : m_kind(kind)
        , m_statusCode(statusCode)
        , m_networkErrorText(std::move(networkErrorText))
    {
    }

    Kind m_kind;
    int m_statusCode;
    QString m_networkErrorText;
};
