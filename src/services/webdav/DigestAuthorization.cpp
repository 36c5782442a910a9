/*
 * Parses WWW-Authenticate values into Digest challenges and builds the Authorization header for
 * the first challenge that can be answered. ChallengeReader walks the text once with a cursor. It
 * opens a Challenge at each Digest scheme name and fills it from the name=value pairs that follow,
 * until another scheme name appears. answerChallenge derives HA1, HA2 and the response with the
 * challenge's hash; one client nonce serves every challenge tried, and the nonce count is fixed at
 * 1.
 */
#include "services/webdav/DigestAuthorization.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace {

// Letters, digits and the listed punctuation; any other byte ends a token or an unquoted value.
bool isTokenCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
           || QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

// Reads a WWW-Authenticate value front to back: scheme names, and name=value parameters (a
// value a token or a quoted string), in one pass.
class ChallengeReader
{
public:
    explicit ChallengeReader(QByteArrayView text)
        : m_text(text)
    {
    }

    QList<DigestAuthorization::Challenge> read()
    {
        QList<DigestAuthorization::Challenge> found;
        bool inDigest = false;
        // Each pass reads either one scheme name or one parameter; commas and blanks between them
        // carry no meaning, so parameters need no particular separator.
        while (skipSeparators()) {
            const QByteArray token = readToken();
            if (token.isEmpty()) {
                // Skipping the byte keeps the cursor moving; without it a byte that starts no
                // token would stall the loop forever.
                ++m_at; // a character no challenge starts with
                continue;
            }
            skipSpaces();
            if (m_at < m_text.size() && m_text.at(m_at) == '=') {
                ++m_at;
                skipSpaces();
                const QByteArray value = readValue();
                // Parameters after another scheme, or before any scheme, are read and dropped;
                // inDigest is only true after an append, so found.last() always exists here.
                if (inDigest)
                    keep(found.last(), token.toLower(), value);
                continue;
            }
            // Any token not followed by '=' counts as a scheme name, so "Basic realm=x, Digest
            // nonce=y" yields one challenge with nonce y.
            inDigest = token.compare("Digest", Qt::CaseInsensitive) == 0;
            if (inDigest)
                found.append(DigestAuthorization::Challenge{"MD5", {}, {}, {}, false, {}, false});
        }
        return found;
    }

private:
    static void keep(DigestAuthorization::Challenge &challenge, const QByteArray &name, const QByteArray &value)
    {
        // Names arrive lower-cased; unknown ones are ignored, and a repeated name overwrites the
        // earlier value, except qop, whose entries accumulate.
        if (name == "algorithm") {
            challenge.algorithm = value;
        } else if (name == "realm") {
            challenge.realm = value;
        } else if (name == "nonce") {
            challenge.nonce = value;
        } else if (name == "opaque") {
            challenge.opaque = value;
            challenge.hasOpaque = true;
        } else if (name == "qop") {
            challenge.hasQop = true;
            // qop="auth, auth-int" becomes the entries auth and auth-int, each trimmed of
            // surrounding blanks.
            for (const QByteArray &qop : value.split(','))
                challenge.qops.append(qop.trimmed());
        }
    }

    bool skipSeparators()
    {
        while (m_at < m_text.size() && (m_text.at(m_at) == ',' || m_text.at(m_at) == ' ' || m_text.at(m_at) == '\t'))
            ++m_at;
        return m_at < m_text.size();
    }

    void skipSpaces()
    {
        while (m_at < m_text.size() && (m_text.at(m_at) == ' ' || m_text.at(m_at) == '\t'))
            ++m_at;
    }

    QByteArray readToken()
    {
        const qsizetype start = m_at;
        while (m_at < m_text.size() && isTokenCharacter(m_text.at(m_at)))
            ++m_at;
        return m_text.sliced(start, m_at - start).toByteArray();
    }

    QByteArray readValue()
    {
        // A value not opening with a quote is read as a bare token, which may be empty.
        if (m_at >= m_text.size() || m_text.at(m_at) != '"')
            return readToken();
        ++m_at;
        QByteArray value;
        while (m_at < m_text.size() && m_text.at(m_at) != '"') {
            // A backslash takes the next byte literally; a backslash that is the last byte is kept
            // as it is.
            if (m_text.at(m_at) == '\\' && m_at + 1 < m_text.size())
                ++m_at;
            value += m_text.at(m_at++);
        }
        // With no closing quote the cursor ends one past the text; every loop checks the size, so
        // reading simply stops.
        ++m_at; // the closing quote
        return value;
    }

    QByteArrayView m_text;
    qsizetype m_at = 0;
};

std::optional<QCryptographicHash::Algorithm> hashOf(const QByteArray &algorithm)
{
    const QByteArray name = algorithm.toUpper();
    if (name == "MD5" || name == "MD5-SESS")
        return QCryptographicHash::Md5;
    if (name == "SHA-256" || name == "SHA-256-SESS")
        return QCryptographicHash::Sha256;
    return std::nullopt;
}

QByteArray quoted(const QByteArray &value)
{
    QByteArray escaped = value;
    escaped.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + escaped + '"';
}

QByteArray randomCnonce()
{
    QByteArray bytes(16, Qt::Uninitialized);
    // Sixteen bytes filled as four 32-bit words give a 32-character hex nonce.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), 4);
    return bytes.toHex();
}

std::optional<QByteArray> answerChallenge(const DigestAuthorization::Challenge &challenge, const QByteArray &method,
                                          const QByteArray &uri, const QString &user, const QString &password,
                                          const QByteArray &cnonce)
{
    const std::optional<QCryptographicHash::Algorithm> hash = hashOf(challenge.algorithm);
    const bool auth = challenge.qops.contains("auth");
    // An unknown algorithm, an empty nonce, or a qop list without "auth" makes this challenge
    // unanswerable, and the caller moves on to the next one. A challenge that names no qop gets
    // the older response form, without cnonce.
    if (!hash || challenge.nonce.isEmpty() || (challenge.hasQop && !auth))
        return std::nullopt;
    const auto hex = [&hash](const QByteArray &text) { return QCryptographicHash::hash(text, *hash).toHex(); };

    QByteArray ha1 = hex(user.toUtf8() + ':' + challenge.realm + ':' + password.toUtf8());
    // For the -sess variants, HA1 is hashed again together with the server nonce and the client
    // nonce.
    if (challenge.algorithm.toUpper().endsWith("-SESS"))
        ha1 = hex(ha1 + ':' + challenge.nonce + ':' + cnonce);
    const QByteArray ha2 = hex(method + ':' + uri);
    QByteArray header = "Digest username=" + quoted(user.toUtf8()) + ", realm=" + quoted(challenge.realm)
                        + ", nonce=" + quoted(challenge.nonce) + ", uri=" + quoted(uri)
                        + ", algorithm=" + challenge.algorithm;
    if (challenge.hasQop) {
        // The nonce count is not tracked across requests; every header claims the first use of the
        // nonce.
        const QByteArray nc = "00000001";
        header += ", response=" + quoted(hex(ha1 + ':' + challenge.nonce + ':' + nc + ':' + cnonce + ":auth:" + ha2))
                  + ", qop=auth, nc=" + nc + ", cnonce=" + quoted(cnonce);
    } else {
        header += ", response=" + quoted(hex(ha1 + ':' + challenge.nonce + ':' + ha2));
    }
    if (challenge.hasOpaque)
        header += ", opaque=" + quoted(challenge.opaque);
    return header;
}

} // namespace

QList<DigestAuthorization::Challenge> DigestAuthorization::challenges(QByteArrayView wwwAuthenticate)
{
    return ChallengeReader(wwwAuthenticate).read();
}

std::optional<QByteArray> DigestAuthorization::answer(const QByteArray &wwwAuthenticate, const QByteArray &method,
                                                      const QByteArray &uri, const QString &user,
                                                      const QString &password, QByteArray cnonce)
{
    // The one cnonce is shared by all challenges tried; a caller-given value makes the header
    // reproducible.
    if (cnonce.isEmpty())
        cnonce = randomCnonce();
    for (const Challenge &challenge : challenges(wwwAuthenticate)) {
        if (std::optional<QByteArray> header = answerChallenge(challenge, method, uri, user, password, cnonce))
            return header;
    }
    return std::nullopt;
}
