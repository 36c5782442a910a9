#pragma once

#include "viewmodels/cloud/ServerForm.h"

#include <functional>
#include <optional>

class NavidromeConfig;
class NavidromeService;

// The Navidrome server form ("添加 Navidrome" / "编辑 Navidrome"): the shared fields plus the API
// path. A new form starts at "https://" and "/rest"; an emptied API path is saved empty (the
// record's address falls back to "/rest").
class NavidromeConfigForm : public ServerForm
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString apiBasePath READ apiBasePath WRITE setApiBasePath NOTIFY apiBasePathChanged)

public:
    using PasswordReader = std::function<std::optional<QString>(const QString &key)>;

    // On the shared service and the keychain (what QML makes).
    explicit NavidromeConfigForm(QObject *parent = nullptr);
    NavidromeConfigForm(NavidromeService &service, PasswordReader readPassword, QObject *parent = nullptr);

    const QString &apiBasePath() const { return m_apiBasePath; }
    void setApiBasePath(const QString &path);

    // Fills the form from the saved server with this id and its stored password; false when no
    // such server is saved.
    Q_INVOKABLE bool edit(const QString &configId);

signals:
    void apiBasePathChanged();

protected:
    bool addressHasValidScheme() const override;
    void startTest(const QUuid &id, TestCompletion done) override;
    std::optional<QString> store(const QUuid &id) override;

private:
    NavidromeConfig record(const QUuid &id) const;

    NavidromeService &m_service;
    PasswordReader m_readPassword;
    QString m_apiBasePath = QStringLiteral("/rest");
};
