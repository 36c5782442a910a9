/*
 * Acts as the server side of HTTP Digest with qop "auth". challenge() sends a 401 carrying a
 * realm, a nonce and an opaque value that stay fixed for the object's life. accepts() parses the
 * client's Authorization header, checks the fields it echoes against those values, and recomputes
 * the expected MD5 response from the stored password.
 */
#include "support/DigestAuthentication.h"

#include <QCryptographicHash>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

QByteArray md5Hex(const QByteArray &text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex();
}

QByteArray randomHex()
{
    QByteArray bytes(16, Qt::Uninitialized);
    // Four random 32-bit words fill the 16 bytes, giving 32 hex characters.
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), 4);
    return bytes.toHex();
}

// The name=value and name="value" pairs after "Digest ".
QHash<QByteArray, QByteArray> digestFields(const QByteArray &authorization)
{
    QHash<QByteArray, QByteArray> fields;
    if (!authorization.startsWith("Digest "))
        return fields;
    static const QRegularExpression pair(QStringLiteral("(\\w+)=(?:\"([^\"]*)\"|([^,\\s]*))"));
    // mid(7) skips "Digest "; names are lowercased, and a later duplicate name replaces an earlier
    // one in the hash.
    auto matches = pair.globalMatch(QString::fromLatin1(authorization.mid(7)));
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // A quoted value comes from the second group and a bare one from the third; an empty
        // quoted value also comes out empty.
        fields.insert(match.captured(1).toLower().toLatin1(),
                      (match.capturedLength(2) > 0 ? match.captured(2) : match.captured(3)).toLatin1());
    }
    return fields;
}

} // namespace

DigestAuthentication::DigestAuthentication(QString realm, QString user, QString password)
    : m_realm(std::move(realm))
    , m_user(std::move(user))
    , m_password(std::move(password))
    , m_nonce(randomHex())
    , m_opaque(randomHex())
{
}

TestHttpResponse DigestAuthentication::challenge() const
{
    TestHttpResponse response = TestHttpResponse::text(401, "");
    response.headers.emplaceBack("WWW-Authenticate", "Digest realm=\"" + m_realm.toUtf8() + "\", qop=\"auth\", nonce=\""
                                                         + m_nonce + "\", opaque=\"" + m_opaque + "\"");
    return response;
}

bool DigestAuthentication::accepts(const TestHttpRequest &request) const
{
    const QHash<QByteArray, QByteArray> fields = digestFields(request.header("authorization"));
    // A missing field reads as empty and so fails these comparisons; the uri must equal the
    // request target byte for byte.
    if (fields.value("username") != m_user.toUtf8() || fields.value("realm") != m_realm.toUtf8()
        || fields.value("nonce") != m_nonce || fields.value("uri") != request.target || fields.value("qop") != "auth"
        || fields.value("opaque") != m_opaque)
        return false;
    const QByteArray ha1 = md5Hex(m_user.toUtf8() + ':' + m_realm.toUtf8() + ':' + m_password.toUtf8());
    const QByteArray ha2 = md5Hex(request.method + ':' + request.target);
    // response = MD5(HA1:nonce:nc:cnonce:auth:HA2), with nc and cnonce used exactly as the client
    // sent them.
    const QByteArray expected = md5Hex(ha1 + ':' + m_nonce + ':' + fields.value("nc") + ':' + fields.value("cnonce")
                                       + ":auth:" + ha2);
    return fields.value("response") == expected;
}
