/*
 * Turns Qt network errors and HTTP status codes into the short Chinese texts the user reads.
 * text(error) is the base table; text(reply) first rewrites two transport errors as proxy failures
 * when the request went through a proxy and no HTTP status came back, then uses the table.
 * httpStatusText hands 407 on to proxyStatusText, and proxyStatusText borrows the table's
 * proxy-authentication text, so the status paths and the error table share their wording.
 */
#include "platform/NetworkErrorText.h"

#include "platform/DesktopProxy.h"

using namespace Qt::Literals::StringLiterals;

QString NetworkErrorText::text(QNetworkReply::NetworkError error)
{
    // Each listed case returns. UnknownNetworkError and any enum value not listed leave the switch
    // and get the generic text with the numeric code.
    switch (error) {
    // NoError gives an empty text rather than a message.
    case QNetworkReply::NoError:
        return {};
    case QNetworkReply::ConnectionRefusedError:
        return u"服务器拒绝连接，请检查地址和端口"_s;
    case QNetworkReply::RemoteHostClosedError:
        return u"服务器意外断开了连接"_s;
    case QNetworkReply::HostNotFoundError:
        return u"找不到服务器，请检查服务器地址"_s;
    // A transfer time-out aborts the request, which Qt reports as a cancellation.
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return u"连接超时，请稍后重试"_s;
    case QNetworkReply::SslHandshakeFailedError:
        return u"安全连接失败：服务器证书无法验证"_s;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
        return u"网络不可用，请检查网络连接"_s;
    case QNetworkReply::TooManyRedirectsError:
        return u"服务器重定向次数过多"_s;
    case QNetworkReply::InsecureRedirectError:
        return u"服务器试图转到不安全的地址，已拒绝"_s;
    case QNetworkReply::ProxyConnectionRefusedError:
        return u"代理服务器拒绝连接，请检查代理设置"_s;
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return u"代理服务器要求身份验证，请检查代理设置"_s;
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::UnknownProxyError:
        return u"代理服务器连接失败"_s;
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::ContentOperationNotPermittedError:
        return u"服务器拒绝访问"_s;
    case QNetworkReply::ContentNotFoundError:
        return u"服务器上找不到所请求的内容"_s;
    case QNetworkReply::AuthenticationRequiredError:
        return u"服务器要求身份验证，请检查用户名和密码"_s;
    case QNetworkReply::ContentReSendError:
    case QNetworkReply::ContentConflictError:
    case QNetworkReply::ContentGoneError:
    case QNetworkReply::UnknownContentError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProtocolFailure:
        return u"服务器的回应无法处理"_s;
    case QNetworkReply::InternalServerError:
    case QNetworkReply::OperationNotImplementedError:
    case QNetworkReply::ServiceUnavailableError:
    case QNetworkReply::UnknownServerError:
        return u"服务器内部错误，请稍后重试"_s;
    case QNetworkReply::ProtocolUnknownError:
        return u"不支持的地址，请使用 http:// 或 https:// 开头的地址"_s;
    case QNetworkReply::UnknownNetworkError:
        break;
    }
    // int(error) prints the enum's number, e.g. UnknownNetworkError (99) gives the text with code
    // 99.
    return u"网络错误（代码 %1）"_s.arg(int(error));
}

QString NetworkErrorText::text(const QNetworkReply &reply)
{
    const QNetworkReply::NetworkError error = reply.error();
    // The proxy check comes first; with no proxy the reply's own error stands. A missing HTTP
    // status attribute means no answer came back, so the failure happened before any response.
    if (DesktopProxy::proxyFor(reply.url()).type() != QNetworkProxy::NoProxy
        && !reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
        // Only the refused and unknown errors are rewritten. Other errors, e.g. HostNotFoundError,
        // keep their own text even through a proxy.
        if (error == QNetworkReply::ConnectionRefusedError)
            return text(QNetworkReply::ProxyConnectionRefusedError);
        // How Qt tells a tunnel the proxy would not open, or a proxy not there for one.
        if (error == QNetworkReply::UnknownNetworkError)
            return text(QNetworkReply::UnknownProxyError);
    }
    return text(error);
}

QString NetworkErrorText::httpStatusText(int status)
{
    // 407 is handled before anything else, so it reads as the proxy's and never falls to the
    // server texts below.
    if (status == 407)
        return proxyStatusText(status);
    QString meaning;
    // 404 and 410 share one text, and 5xx is the range 500 to 599. Any other status, 2xx and 3xx
    // included, gets the unprocessable-reply text; e.g. 503 gives the internal-error text followed
    // by "（HTTP 503）".
    if (status == 401)
        meaning = u"服务器要求身份验证，请检查用户名和密码"_s;
    else if (status == 403)
        meaning = u"服务器拒绝访问"_s;
    else if (status == 404 || status == 410)
        meaning = u"服务器上找不到这个文件"_s;
    else if (status >= 500 && status < 600)
        meaning = u"服务器内部错误，请稍后重试"_s;
    else
        meaning = u"服务器的回应无法处理"_s;
    return u"%1（HTTP %2）"_s.arg(meaning).arg(status);
}

QString NetworkErrorText::proxyStatusText(int status)
{
    QString meaning;
    // Reuses the table's proxy-authentication text, so a 407 reads the same whether it arrives as
    // an error or as a status. 5xx means the proxy could not reach the server; any other status
    // means it refused the request.
    if (status == 407)
        meaning = text(QNetworkReply::ProxyAuthenticationRequiredError);
    else if (status >= 500 && status < 600)
        meaning = u"代理服务器无法连接到服务器"_s;
    else
        meaning = u"代理服务器拒绝了请求"_s;
    return u"%1（HTTP %2）"_s.arg(meaning).arg(status);
}
