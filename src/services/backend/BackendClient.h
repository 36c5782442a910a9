#pragma once

#include "platform/RequestPolicy.h"

#include <QByteArray>
#include <QJsonObject>
#include <QNetworkReply>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>

class QNetworkAccessManager;

// What came back from one backend request.
struct BackendReply
{
    // The request never got an HTTP answer (no connection, time-out, TLS refused, reply too large).
    bool transportFailed = false;
    // For a transport failure: the Chinese text the user may read.
    QString transportError;
    int status = 0;
    QByteArray body;

    // Only an exact 200 is a success; the body of any other answer is not read.
    bool succeeded() const { return !transportFailed && status == 200; }
};

// The conventions every backend request shares: GET without body, POST with a compact JSON body
// and "Content-Type: application/json", no cookies and no credentials, TLS verified, no retry.
// Replies are capped in size and in time so a misbehaving backend cannot hold memory or a
// request forever.
//
// Main thread only; the callback runs on the main thread once per request.
class BackendClient : public QObject
{
    Q_OBJECT

public:
    using Done = std::function<void(const BackendReply &reply)>;

    explicit BackendClient(QNetworkAccessManager &network,
                           std::chrono::milliseconds timeout = std::chrono::seconds(30),
                           QObject *parent = nullptr);

    // The backend services' client (app/AppServices makes it on a network manager of its own).
    static BackendClient &shared();

    void get(const QUrl &address, Done done);
    void post(const QUrl &address, const QJsonObject &body, Done done);

private:
    void watch(QNetworkReply *reply, Done done);

    QNetworkAccessManager &m_network;
    RequestPolicy m_policy;
};
