#pragma once

#include "TestCertificateAuthority.h"
#include "TestHttpServer.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

// The application's backend as the tests need it: HTTPS on 127.0.0.1 with a certificate of a test
// authority, the announcement, update and usage-event requests answered from what the test set,
// and every request recorded. A path can be given any other answer (a failure, a stall).
class TestBackend : public QObject
{
    Q_OBJECT

public:
    explicit TestBackend(TestCertificateAuthority &authority, QObject *parent = nullptr);

    bool start();
    // "https://127.0.0.1:<port>/api"
    QString baseAddress() const;
    TestHttpServer &server() { return m_server; }

    void setActiveAnnouncements(const QJsonArray &announcements) { m_active = announcements; }
    void setAnnouncementHistory(const QJsonArray &announcements) { m_history = announcements; }
    void setUpdateCheck(const QJsonObject &reply) { m_check = reply; }
    void setVersionHistory(const QJsonArray &versions) { m_versions = versions; }
    // Replaces the answer to one path below /api (for example "/logs").
    void respond(const QString &path, const TestHttpResponse &response) { m_overrides.insert(path, response); }

    // The requests made to one path below /api.
    QList<TestHttpRequest> requests(const QString &path) const { return m_server.requests(QStringLiteral("/api") + path); }

    static QJsonObject announcement(const QString &id, int priority = 0);

private:
    TestHttpResponse answer(const TestHttpRequest &request) const;

    TestCertificateAuthority &m_authority;
    TestHttpServer m_server;
    QJsonArray m_active;
    QJsonArray m_history;
    QJsonObject m_check{{QStringLiteral("success"), true}, {QStringLiteral("has_update"), false}};
    QJsonArray m_versions;
    QHash<QString, TestHttpResponse> m_overrides;
};
