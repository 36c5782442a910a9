#pragma once

#include "platform/RequestPolicy.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// One plain GET of the online catalogue API, read whole: the body, the HTTP status and the address
// that answered, or why there is no reply. Replies are outside input, so a body over the size
// limit is a failure rather than memory the server may fill; a server that stops sending, or that
// trickles bytes forever, runs into the time-outs. Redirects are followed to http and https only.
//
// Main thread only. The completion runs once, on the main thread, unless cancel() came first; the
// fetch deletes itself after it.
class OnlineApiFetch : public QObject
{
    Q_OBJECT

public:
    struct Limits
    {
        // The longest wait for further data.
        std::chrono::milliseconds idleTimeout{30000};
        // The longest the whole request may take; none: no limit of its own.
        std::optional<std::chrono::milliseconds> totalTimeout = std::chrono::milliseconds(60000);
        qint64 maxBodyBytes = 8 * 1024 * 1024;
        // Once a redirect has landed elsewhere, the new address is the answer: the fetch ends at
        // the headers there instead of downloading what may be a whole audio file.
        bool endAtHeadersAfterRedirect = false;
    };

    struct Outcome
    {
        // Why there is no reply (no connection, a time-out, a body too large), as a Chinese text
        // for the user; none when a reply arrived, whatever its status.
        std::optional<QString> error;
        QByteArray body;
        // 0 when the reply carried none.
        int httpStatus = 0;
        // The address that answered, after redirects.
        QUrl finalAddress;
    };
    using Completion = std::function<void(const Outcome &outcome)>;

    // The fetch is a child of the owner: when the owner goes, the request goes with it, unanswered.
    static QPointer<OnlineApiFetch> start(QNetworkAccessManager &network, const QUrl &address, const Limits &limits,
                                          QObject *owner, Completion completion);
    ~OnlineApiFetch() override;

    // Aborts the request; the completion never runs.
    void cancel();

private:
    OnlineApiFetch(QNetworkReply *reply, const Limits &limits, QObject *owner, Completion completion);

    void onData();
    void fail(const QString &error);
    void deliverReply();
    void complete(const Outcome &outcome);

    QNetworkReply *m_reply;
    QUrl m_requested;
    Limits m_limits;
    RequestPolicy m_policy;
    Completion m_completion;
    QByteArray m_body;
    QTimer m_idleTimer;
    QTimer m_totalTimer;
};
