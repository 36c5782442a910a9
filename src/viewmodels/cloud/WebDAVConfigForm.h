#pragma once

#include "viewmodels/cloud/ServerForm.h"

#include <functional>
#include <optional>

class WebDAVConfig;
class WebDAVService;

// The WebDAV server form ("添加服务器" / "编辑服务器"): the shared fields plus the port (1–65535
// or empty) and the base path; a preset fills name, address, port and base path. A new form
// starts at "https://" and "/".
class WebDAVConfigForm : public ServerForm
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString port READ port WRITE setPort NOTIFY portChanged)
    Q_PROPERTY(bool portIsValid READ portIsValid NOTIFY portChanged)
    Q_PROPERTY(QString basePath READ basePath WRITE setBasePath NOTIFY basePathChanged)

public:
    using PasswordReader = std::function<std::optional<QString>(const QString &key)>;

    // On the shared service and the keychain (what QML makes).
    explicit WebDAVConfigForm(QObject *parent = nullptr);
    WebDAVConfigForm(WebDAVService &service, PasswordReader readPassword, QObject *parent = nullptr);

    const QString &port() const { return m_port; }
    void setPort(const QString &port);
    bool portIsValid() const;
    const QString &basePath() const { return m_basePath; }
    void setBasePath(const QString &path);

    // The port as a number: nothing for the empty text or anything but a number in 1–65535.
    static std::optional<int> portNumber(const QString &text);

    // Fills the form from the saved server with this id and its stored password; false when no
    // such server is saved (the form then stays a new one).
    Q_INVOKABLE bool edit(const QString &configId);
    // Copies name, address, port and base path of the preset at this position of the list.
    Q_INVOKABLE void applyPreset(int index);

signals:
    void portChanged();
    void basePathChanged();

protected:
    bool addressHasValidScheme() const override;
    bool ownFieldsValid() const override { return portIsValid(); }
    void startTest(const QUuid &id, TestCompletion done) override;
    std::optional<QString> store(const QUuid &id) override;

private:
    WebDAVConfig record(const QUuid &id) const;

    WebDAVService &m_service;
    PasswordReader m_readPassword;
    QString m_port;
    QString m_basePath = QStringLiteral("/");
};
