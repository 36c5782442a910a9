#pragma once

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTemporaryDir>

// A certificate authority made for one test run with the openssl tool, and server certificates it
// signs for 127.0.0.1. Nothing outside the test process ever trusts it: a test that wants its
// clients to accept the server adds the authority to the process's default TLS configuration with
// trustInThisProcess(), and certificate verification stays on.
class TestCertificateAuthority
{
public:
    explicit TestCertificateAuthority(const QString &name = QStringLiteral("Lyrabox Test CA"));

    bool isValid() const { return !m_certificate.isNull(); }
    const QSslCertificate &certificate() const { return m_certificate; }

    struct ServerFiles
    {
        QString certificate; // PEM; empty when it could not be made
        QString key;
    };

    // A TLS server configuration for 127.0.0.1 with a fresh key and a certificate signed here.
    QSslConfiguration serverConfiguration();
    // The same as PEM files, for a server program (rclone) to read.
    ServerFiles serverFiles();
    // The authority's certificate as a PEM file, for a client program to trust.
    QString certificateFile() const { return path(QStringLiteral("ca.crt")); }
    void trustInThisProcess() const;

private:
    bool run(const QStringList &arguments);
    QString path(const QString &name) const { return m_folder.filePath(name); }

    QTemporaryDir m_folder;
    QSslCertificate m_certificate;
    int m_issued = 0;
};
