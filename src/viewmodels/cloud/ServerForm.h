#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// What the two server forms (WebDAV and Navidrome) share: the name, address, account and enabled
// fields, whether they make a server that can be tested and saved, the connection test with its
// result, and the save with its two stops (a plain-http address asks once whether the password may
// travel unencrypted; a password the keychain refuses keeps the form open with the service's
// message). A subclass adds its own fields, builds the record and talks to its service.
//
// Trimming removes spaces and tabs at both ends (line breaks stay); the password is never trimmed.
// An address that carries a user name or password is refused: those belong in the account fields
// and the keychain. Main thread only; a test that ends after the form is gone changes nothing.
class ServerForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the WebDAV and Navidrome forms are made instead")

    Q_PROPERTY(bool isEditing READ isEditing NOTIFY isEditingChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString serverURL READ serverURL WRITE setServerURL NOTIFY serverURLChanged)
    Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY usernameChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setIsEnabled NOTIFY isEnabledChanged)
    Q_PROPERTY(bool isTesting READ isTesting NOTIFY isTestingChanged)
    Q_PROPERTY(TestResult testResult READ testResult NOTIFY testResultChanged)
    // "连接成功", or why the last test failed; empty before the first test ends.
    Q_PROPERTY(QString testMessage READ testMessage NOTIFY testResultChanged)
    Q_PROPERTY(bool isFormValid READ isFormValid NOTIFY validityChanged)
    // Why the address is refused as typed; empty when it is not.
    Q_PROPERTY(QString addressProblem READ addressProblem NOTIFY validityChanged)
    // A save is waiting for the user to accept sending the password over plain http.
    Q_PROPERTY(bool needsPlainHttpConfirmation READ needsPlainHttpConfirmation
                   NOTIFY needsPlainHttpConfirmationChanged)
    // Why the last save stored nothing (the service's Chinese message); empty otherwise.
    Q_PROPERTY(QString saveError READ saveError NOTIFY saveErrorChanged)
    // The question asked before a password goes out over plain http.
    Q_PROPERTY(QString plainHttpQuestion READ plainHttpQuestion CONSTANT)

public:
    enum class TestResult {
        None,    // no test has ended since the form opened or the last test started
        Success, // the server answered with the typed values
        Failure, // testMessage says why not
    };
    Q_ENUM(TestResult)

    static inline const QString successMessage = QStringLiteral("连接成功");
    static inline const QString unknownFailure = QStringLiteral("未知错误");
    static inline const QString userInfoInAddress = QStringLiteral("地址中不能包含用户名或密码，请填写在“认证”中");
    static inline const QString plainHttpWarning
        = QStringLiteral("这是一个 http 地址：密码将以明文发送，同一网络中的其他人可能看到它。仍要保存吗？");

    // Removes spaces and tabs at both ends.
    static QString trimmed(const QString &text);

    bool isEditing() const { return m_editingId.has_value(); }
    const QString &name() const { return m_name; }
    void setName(const QString &name);
    const QString &serverURL() const { return m_serverURL; }
    void setServerURL(const QString &address);
    const QString &username() const { return m_username; }
    void setUsername(const QString &username);
    const QString &password() const { return m_password; }
    void setPassword(const QString &password);
    bool isEnabled() const { return m_isEnabled; }
    void setIsEnabled(bool enabled);
    bool isTesting() const { return m_isTesting; }
    TestResult testResult() const { return m_testResult; }
    const QString &testMessage() const { return m_testMessage; }
    bool isFormValid() const;
    QString addressProblem() const;
    bool needsPlainHttpConfirmation() const { return m_needsPlainHttpConfirmation; }
    const QString &saveError() const { return m_saveError; }
    QString plainHttpQuestion() const { return plainHttpWarning; }

    // Tests the typed values without saving them. Does nothing while the form is invalid or a test
    // runs.
    Q_INVOKABLE void testConnection();
    // Hands the record and the password to the service and announces `finished`; or stops to ask
    // about plain http, or stays open with saveError. Does nothing while the form is invalid.
    Q_INVOKABLE void save();
    // The answers to the plain-http question: save as asked, or go back to the form.
    Q_INVOKABLE void confirmPlainHttp();
    Q_INVOKABLE void cancelPlainHttp();

signals:
    void isEditingChanged();
    void nameChanged();
    void serverURLChanged();
    void usernameChanged();
    void passwordChanged();
    void isEnabledChanged();
    void isTestingChanged();
    void testResultChanged();
    void validityChanged();
    void needsPlainHttpConfirmationChanged();
    void saveErrorChanged();
    // The record was handed to the service: the form closes.
    void finished();

protected:
    using TestCompletion = std::function<void(std::optional<QString> failure)>;

    explicit ServerForm(QString defaultAddress, QObject *parent = nullptr);

    // The fields every form fills from the record it edits.
    void beginEditing(const QUuid &id, std::optional<QDateTime> lastSyncDate);

    const std::optional<QUuid> &editingId() const { return m_editingId; }
    const std::optional<QDateTime> &editedLastSyncDate() const { return m_editedLastSyncDate; }
    // The edited record's id, or a fresh one.
    QUuid recordId() const { return m_editingId.value_or(QUuid::createUuid()); }

    // The subclass's own part of the checks, run after the shared ones.
    virtual bool addressHasValidScheme() const = 0;
    virtual bool ownFieldsValid() const { return true; }
    // Runs the service's connection test on a temporary record; `done` gets the failure text.
    virtual void startTest(const QUuid &id, TestCompletion done) = 0;
    // Saves the record through the service; the service's message when nothing was stored.
    virtual std::optional<QString> store(const QUuid &id) = 0;

private:
    void setIsTesting(bool value);
    void setTestResult(TestResult result, const QString &message);
    void setNeedsPlainHttpConfirmation(bool value);
    void setSaveError(const QString &text);
    bool usesPlainHttp() const;
    void storeAndFinish();

    std::optional<QUuid> m_editingId;
    std::optional<QDateTime> m_editedLastSyncDate;
    QString m_name;
    QString m_serverURL;
    QString m_username;
    QString m_password;
    bool m_isEnabled = true;
    bool m_isTesting = false;
    TestResult m_testResult = TestResult::None;
    QString m_testMessage;
    bool m_needsPlainHttpConfirmation = false;
    bool m_plainHttpAccepted = false;
    QString m_saveError;
};
