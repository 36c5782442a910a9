#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class DefaultsStore;

// Where the application's backend lives: the setting "backend_base_url" when it holds text, else
// the address the build was configured with (LYRABOX_BACKEND_URL, empty by default). Only an https
// address whose path ends in "/api" counts; anything else is no backend, and then no request is
// made and nothing leaves the machine.
//
// Request addresses are the base followed by path segments and a query; every segment and value
// is percent-encoded in full, so an id or version from outside can never change which path or
// parameter the request names.
class BackendAddress
{
public:
    static inline const QString settingKey = QStringLiteral("backend_base_url");

    explicit BackendAddress(const DefaultsStore &defaults);

    std::optional<QUrl> base() const;
    std::optional<QUrl> endpoint(const QStringList &pathSegments,
                                 const QList<QPair<QString, QString>> &query = {}) const;

    static bool isUsableBase(const QUrl &address);

private:
    const DefaultsStore &m_defaults;
};
