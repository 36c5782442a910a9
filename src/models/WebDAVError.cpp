/*
 * Maps HTTP statuses to error kinds and gives each kind the text the screens show. Only
 * ServerError shows its status code, and only NetworkError appends the stored network text; every
 * other kind has fixed text.
 */
#include "models/WebDAVError.h"

WebDAVError WebDAVError::forStatus(int statusCode)
{
    switch (statusCode) {
    case 401:
        return of(Kind::AuthenticationFailed);
    case 403:
        return of(Kind::AccessDenied);
    case 404:
        return of(Kind::FileNotFound);
    default:
        // Any other status, 2xx and 0 included, becomes a ServerError that keeps the code, so 500
        // reads "服务器错误 (HTTP 500)".
        return serverError(statusCode);
    }
}

QString WebDAVError::errorDescription() const
{
    switch (m_kind) {
    case Kind::ServerError:
        return QStringLiteral("服务器错误 (HTTP %1)").arg(m_statusCode);
    case Kind::NetworkError:
        return QStringLiteral("网络错误: ") + m_networkErrorText;
    case Kind::InvalidConfig:
        return QStringLiteral("配置无效");
    case Kind::InvalidURL:
        return QStringLiteral("URL 格式错误");
    case Kind::ConnectionFailed:
        return QStringLiteral("连接失败，请检查网络和服务器地址");
    case Kind::AuthenticationFailed:
        return QStringLiteral("认证失败，请检查用户名和密码");
    case Kind::ParseError:
        return QStringLiteral("响应解析失败");
    case Kind::FileNotFound:
        return QStringLiteral("文件不存在");
    case Kind::AccessDenied:
        return QStringLiteral("访问被拒绝");
    }
    // Reached only for a value outside the enumerators, such as one made by a cast, and then gives
    // empty text.
    return {};
}
