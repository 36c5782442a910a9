#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// Real WebDAV servers on loopback for the tests: `rclone serve webdav` and lighttpd with
// mod_webdav, serving a folder the test fills, with Basic authentication, or (LighttpdDigest)
// Digest only, offering SHA-256 before MD5 and checking an htdigest user file. rclone speaks
// HTTPS when given a certificate. Each runs as a child process on a free port and stops with the
// object (or with stop()).
class WebDAVTestServer
{
public:
    enum class Kind { Rclone, Lighttpd, LighttpdDigest };

    WebDAVTestServer(Kind kind, QString root, QString user, QString password);
    ~WebDAVTestServer();
    WebDAVTestServer(const WebDAVTestServer &) = delete;
    WebDAVTestServer &operator=(const WebDAVTestServer &) = delete;

    // Starts the server and waits until it accepts connections; false (with a warning) when the
    // program is missing or does not come up.
    // extraArguments go to rclone (a bandwidth limit, say).
    bool start(const QStringList &extraArguments = {});
    // rclone serves HTTPS with this certificate and key (PEM files); call before start().
    void useTls(const QString &certificate, const QString &key);
    void stop();

    int port() const { return m_port; }
    // "http://127.0.0.1:<port>" (https with TLS)
    QString address() const;
    // lighttpd serves the folder under this path; rclone at the root.
    QString basePath() const;

private:
    Kind m_kind;
    QString m_root;
    QString m_user;
    QString m_password;
    int m_port = 0;
    QStringList m_tlsArguments;
    QTemporaryDir m_work;
    std::unique_ptr<QProcess> m_process;
};
