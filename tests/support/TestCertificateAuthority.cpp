/*
 * Drives the openssl command-line tool to make a self-signed authority and server certificates it
 * signs, each kept with its key in files named by path(). serverConfiguration issues a new server
 * pair and loads it into a TLS configuration for a listening server. trustInThisProcess adds the
 * authority to the process-wide default so clients accept those servers. The constructor must
 * succeed first, since signing uses its ca.crt and ca.key.
 */
#include "TestCertificateAuthority.h"

#include <QFile>
#include <QProcess>

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // An unreadable file gives empty bytes, which then load as a null certificate or key rather
    // than raising an error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TestCertificateAuthority::TestCertificateAuthority(const QString &name)
{
    const QStringList ecKey = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                               QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    // If this step fails, m_certificate stays a default, null certificate.
    if (!run(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey
             + QStringList{QStringLiteral("-keyout"), path(QStringLiteral("ca.key")), QStringLiteral("-out"),
                           path(QStringLiteral("ca.crt")), QStringLiteral("-days"), QStringLiteral("2"),
                           QStringLiteral("-subj"), QStringLiteral("/CN=") + name, QStringLiteral("-addext"),
                           QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                           QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")}))
        return;
    m_certificate = QSslCertificate(readFile(path(QStringLiteral("ca.crt"))), QSsl::Pem);
}

TestCertificateAuthority::ServerFiles TestCertificateAuthority::serverFiles()
{
    // Each call numbers its files server1, server2 and so on, so earlier pairs are kept.
    const QString stem = QStringLiteral("server%1").arg(++m_issued);
    QFile extensions(path(stem + QStringLiteral(".ext")));
    if (!extensions.open(QIODevice::WriteOnly))
        return {};
    extensions.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                     "keyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n");
    extensions.close();
    // The first run makes a P-256 key and a signing request; the second signs it with the
    // authority, and && skips signing when the request failed. -CAcreateserial makes the serial
    // file on the first signing.
    const bool made =
        run({QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
             QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
             path(stem + QStringLiteral(".key")), QStringLiteral("-out"), path(stem + QStringLiteral(".csr")),
             QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")})
        && run({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), path(stem + QStringLiteral(".csr")),
                QStringLiteral("-CA"), path(QStringLiteral("ca.crt")), QStringLiteral("-CAkey"),
                path(QStringLiteral("ca.key")), QStringLiteral("-CAcreateserial"), QStringLiteral("-out"),
                path(stem + QStringLiteral(".crt")), QStringLiteral("-days"), QStringLiteral("2"),
                QStringLiteral("-extfile"), extensions.fileName()});
    if (!made)
        return {};
    return {path(stem + QStringLiteral(".crt")), path(stem + QStringLiteral(".key"))};
}

QSslConfiguration TestCertificateAuthority::serverConfiguration()
{
    const ServerFiles files = serverFiles();
    // An empty certificate path marks a failed issue; the default-constructed configuration then
    // has no local certificate.
    if (files.certificate.isEmpty())
        return {};
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(QSslCertificate(readFile(files.certificate), QSsl::Pem));
    configuration.setPrivateKey(QSslKey(readFile(files.key), QSsl::Ec, QSsl::Pem));
    // The server does not ask connecting clients for certificates.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}

void TestCertificateAuthority::trustInThisProcess() const
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificate(m_certificate);
    // This changes the default for every TLS connection made later in the process, so it has to
    // run before those connections start.
    QSslConfiguration::setDefaultConfiguration(configuration);
}

bool TestCertificateAuthority::run(const QStringList &arguments)
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), arguments);
    // Success needs openssl to end within 30 seconds, normally and with code 0; if the program
    // cannot start, waitForFinished returns false.
    return openssl.waitForFinished(30000) && openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0;
}
