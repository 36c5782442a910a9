#pragma once

#include "services/navidrome/NavidromeServiceError.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// Loads Subsonic replies: one plain GET per call (no extra header, TLS verified, no redirect to a
// less safe scheme), with a time-out while no bytes arrive and one for the whole request, and a
// cap on the size of a reply so a hostile or broken server cannot fill the memory.
//
// A failure arrives as a Chinese text: transport errors through NetworkErrorText, a status outside
// 200–299 as the caller's text (the body is not read). The address never appears in a message.
//
// Main thread only; the completion runs there, never when the transport was destroyed first.
class SubsonicTransport : public QObject
{
    Q_OBJECT

public:
    struct Timeouts
    {
        std::chrono::milliseconds request{30000};  // no byte for this long fails the request
        std::chrono::milliseconds resource{60000}; // the whole request may take this long
    };

    using Completion = std::function<void(const NavidromeOutcome<QByteArray> &body)>;

    SubsonicTransport(QNetworkAccessManager &network, Timeouts timeouts, QObject *parent = nullptr);
    ~SubsonicTransport() override;

    void get(const QUrl &address, const QString &httpFailureText, Completion completion);

private:
    QNetworkAccessManager &m_network;
    Timeouts m_timeouts;
    QSet<QNetworkReply *> m_replies;
};
