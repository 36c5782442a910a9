/*
 * Serves the backend over TLS with answer as the fallback for every request. answer strips "/api",
 * returns any override set for the rest of the path, and otherwise picks a canned JSON reply by
 * method and path from what the setters stored.
 */
#include "TestBackend.h"

#include <QJsonDocument>

namespace {

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

TestBackend::TestBackend(TestCertificateAuthority &authority, QObject *parent)
    : QObject(parent)
    , m_authority(authority)
{
    m_server.setFallback([this](const TestHttpRequest &request) { return answer(request); });
}

bool TestBackend::start()
{
    return m_server.listenTls(m_authority.serverConfiguration());
}

QString TestBackend::baseAddress() const
{
    return m_server.url(QStringLiteral("/api")).toString();
}

QJsonObject TestBackend::announcement(const QString &id, int priority)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("title"), QStringLiteral("公告 ") + id},
            {QStringLiteral("content"), QStringLiteral("内容 ") + id},
            {QStringLiteral("priority"), priority},
            {QStringLiteral("created_at"), QStringLiteral("2026-05-01T08:30:00.250Z")}};
}

TestHttpResponse TestBackend::answer(const TestHttpRequest &request) const
{
    const QString path = request.path();
    if (!path.startsWith(QLatin1String("/api/")))
        return TestHttpResponse::text(404, "not found");
    // mid(4) keeps the leading slash, so "/api/logs" becomes "/logs", the form respond() and
    // requests() take.
    const QString below = path.mid(4);
    // An override matches on the path alone, for any method, and wins over every built-in route.
    if (const auto override = m_overrides.constFind(below); override != m_overrides.cend())
        return *override;
    const QJsonValue success(true);
    if (request.method == "GET" && below == QLatin1String("/announcements/active"))
        return TestHttpResponse::json(json({{QStringLiteral("success"), success}, {QStringLiteral("announcements"), m_active}}));
    if (request.method == "GET" && below == QLatin1String("/announcements/history"))
        return TestHttpResponse::json(json({{QStringLiteral("success"), success}, {QStringLiteral("announcements"), m_history}}));
    // Any POST under /announcements/ succeeds, whatever follows the prefix.
    if (request.method == "POST" && below.startsWith(QLatin1String("/announcements/")))
        return TestHttpResponse::json(json({{QStringLiteral("success"), success}}));
    // The update check is sent exactly as set, without the success wrapper added here, so a test's
    // object carries its own fields.
    if (request.method == "GET" && below == QLatin1String("/updates/check"))
        return TestHttpResponse::json(json(m_check));
    if (request.method == "GET" && below == QLatin1String("/updates/history"))
        return TestHttpResponse::json(json({{QStringLiteral("success"), success}, {QStringLiteral("versions"), m_versions}}));
    if (request.method == "POST" && below == QLatin1String("/logs"))
        return TestHttpResponse::json(json({{QStringLiteral("success"), success}}));
    // Unknown paths, and known paths asked with another method, get a 404.
    return TestHttpResponse::text(404, "not found");
}
