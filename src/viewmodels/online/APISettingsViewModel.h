#pragma once

#include "services/online/OnlineApiFetch.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class APIConfigService;
class OnlineMusicService;
class QNetworkAccessManager;

// The API address screen: the address being edited, its save (trimmed, http or https only, no user
// name or password in it), the reset to the built-in address and the connection test. A save or a
// reset empties the online service's chart cache, so the charts come from the address in force.
//
// The field shows the stored address without any user information in it, and the save button
// compares against that form. The test asks the address for netease's chart list and reports what
// came back: reachable with the number of charts, or the reason in Chinese; a newer test replaces
// one still running.
//
// Main thread only.
class APISettingsViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString tempURL READ tempURL WRITE setTempURL NOTIFY tempURLChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY stateChanged)
    Q_PROPERTY(bool canReset READ canReset NOTIFY stateChanged)
    // Why the last save was refused, for the "无效的 URL" alert.
    Q_PROPERTY(QString invalidMessage READ invalidMessage NOTIFY invalidMessageChanged)
    Q_PROPERTY(TestState testState READ testState NOTIFY testChanged)
    Q_PROPERTY(QString testMessage READ testMessage NOTIFY testChanged)

public:
    enum class TestState {
        Idle,      // no test yet
        Testing,   // the request is in flight
        Reachable, // the address answered with a chart list
        Failed,    // testMessage says why
    };
    Q_ENUM(TestState)

    // On the shared services, with a network access of its own for the test.
    explicit APISettingsViewModel(QObject *parent = nullptr);
    APISettingsViewModel(APIConfigService &api, OnlineMusicService &online, QNetworkAccessManager &network,
                         OnlineApiFetch::Limits limits = {}, QObject *parent = nullptr);

    const QString &tempURL() const { return m_tempURL; }
    void setTempURL(const QString &text);
    bool canSave() const;
    bool canReset() const;
    const QString &invalidMessage() const { return m_invalidMessage; }
    TestState testState() const { return m_testState; }
    const QString &testMessage() const { return m_testMessage; }

    // The stored address as the field shows it: without user name and password.
    QString shownBaseURL() const;

    // The screen came into view: the field shows the stored address.
    Q_INVOKABLE void appear();
    // Stores the trimmed field text and empties the chart cache; false (and invalidMessage set)
    // when the text is no http or https address or carries a user name or password.
    Q_INVOKABLE bool save();
    // The confirmed "恢复": the built-in address, in the store and the field; the cache emptied.
    Q_INVOKABLE void resetToDefault();
    Q_INVOKABLE void testConnection();

signals:
    void tempURLChanged();
    void stateChanged();
    void invalidMessageChanged();
    void testChanged();

private:
    void setTest(TestState state, const QString &message);
    void finishTest(const OnlineApiFetch::Outcome &outcome);

    APIConfigService &m_api;
    OnlineMusicService &m_online;
    QNetworkAccessManager &m_network;
    OnlineApiFetch::Limits m_limits;
    QString m_tempURL;
    QString m_invalidMessage;
    TestState m_testState = TestState::Idle;
    QString m_testMessage;
    QPointer<OnlineApiFetch> m_test;
};
