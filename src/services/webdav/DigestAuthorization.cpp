#include "services/webdav/DigestAuthorization.h"

#include <QCryptographicHash>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

QByteArray md5Hex(const QByteArray &text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex();
}

// The parameters of the Digest challenge: name=value and name="value" pairs, names in lower case.
QHash<QByteArray, QByteArray> challengeParameters(const QByteArray &wwwAuthenticate)
{
    QHash<QByteArray, QByteArray> parameters;
    static const QRegularExpression scheme(QStringLiteral("(^|[\\s,])Digest\\s+"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QString text = QString::fromLatin1(wwwAuthenticate);
    const QRegularExpressionMatch start = scheme.match(text);
    if (!start.hasMatch())
        return parameters;
    static const QRegularExpression pair(QStringLiteral("([A-Za-z0-9_-]+)\\s*=\\s*(?:\"((?:[^\"\\\\]|\\\\.)*)\"|([^,\\s]*))"));
    auto pairs = pair.globalMatch(text, start.capturedEnd());
    while (pairs.hasNext()) {
        const QRegularExpressionMatch match = pairs.next();
        const QString name = match.captured(1).toLower();
        if (parameters.contains(name.toLatin1()))
            break; // the next challenge begins
        QString value = match.capturedLength(2) > 0 ? match.captured(2) : match.captured(3);
        value.replace(QStringLiteral("\\\""), QStringLiteral("\""));
        parameters.insert(name.toLatin1(), value.toLatin1());
    }
    return parameters;
}

QByteArray quoted(const QByteArray &value)
{
    QByteArray escaped = value;
    escaped.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + escaped + '"';
}

} // namespace

std::optional<QByteArray> DigestAuthorization::answer(const QByteArray &wwwAuthenticate, const QByteArray &method,
                                                      const QByteArray &uri, const QString &user,
                                                      const QString &password)
{
    const QHash<QByteArray, QByteArray> challenge = challengeParameters(wwwAuthenticate);
    const QByteArray nonce = challenge.value("nonce");
    const QByteArray algorithm = challenge.value("algorithm", "MD5");
    if (nonce.isEmpty() || algorithm.compare("MD5", Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const QList<QByteArray> qops = challenge.value("qop").split(',');
    const bool hasQop = challenge.contains("qop");
    const bool auth = std::any_of(qops.cbegin(), qops.cend(), [](const QByteArray &qop) { return qop.trimmed() == "auth"; });
    if (hasQop && !auth)
        return std::nullopt;

    const QByteArray realm = challenge.value("realm");
    const QByteArray ha1 = md5Hex(user.toUtf8() + ':' + realm + ':' + password.toUtf8());
    const QByteArray ha2 = md5Hex(method + ':' + uri);
    QByteArray header = "Digest username=" + quoted(user.toUtf8()) + ", realm=" + quoted(realm)
                        + ", nonce=" + quoted(nonce) + ", uri=" + quoted(uri) + ", algorithm=MD5";
    if (hasQop) {
        QByteArray cnonce(16, Qt::Uninitialized);
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(cnonce.data()), 4);
        cnonce = cnonce.toHex();
        const QByteArray nc = "00000001";
        header += ", response=" + quoted(md5Hex(ha1 + ':' + nonce + ':' + nc + ':' + cnonce + ":auth:" + ha2))
                  + ", qop=auth, nc=" + nc + ", cnonce=" + quoted(cnonce);
    } else {
        header += ", response=" + quoted(md5Hex(ha1 + ':' + nonce + ':' + ha2));
    }
    if (challenge.contains("opaque"))
        header += ", opaque=" + quoted(challenge.value("opaque"));
    return header;
}
