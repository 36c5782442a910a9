/*
 * Delays TCP traffic on loopback. A Listener on the relay's own thread accepts each client, opens
 * a socket to the target port for it, and joins the two with a pair of Pipes, one per direction.
 * Each Pipe queues what its source socket reads and stamps each piece with the time it may leave.
 * A single-shot timer then writes the pieces out in order once they are due. The constructor and
 * destructor cross to that thread with blocking calls, so the port is known when construction
 * returns and every socket is gone before the thread stops.
 */
#include "DelayRelay.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <deque>

namespace {

using Clock = std::chrono::steady_clock;

// One direction of one connection: what arrived, each piece with the time it may go on.
class Pipe : public QObject
{
public:
    // Parented to the source socket, so the pipe goes away with it. notBefore holds back the first
    // bytes; a zero time point lets each piece go oneWay after it arrives.
    Pipe(QTcpSocket *from, QTcpSocket *to, std::chrono::milliseconds oneWay, Clock::time_point notBefore)
        : QObject(from)
        , m_from(from)
        , m_to(to)
        , m_oneWay(oneWay)
        , m_notBefore(notBefore)
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &Pipe::pass);
        connect(from, &QTcpSocket::readyRead, this, [this] { hold(m_from->readAll(), false); });
        connect(from, &QTcpSocket::disconnected, this, [this] { hold({}, true); });
    }

private:
    struct Piece
    {
        Clock::time_point due;
        QByteArray bytes;
        bool end = false;
    };

    void hold(QByteArray bytes, bool end)
    {
        // Due times never decrease along the queue, since now only grows and the other terms are
        // fixed, so the front is always the next due. For example, with oneWay at 50 ms, bytes
        // read 10 ms after accept wait until max(10, 100) + 50 = 150 ms.
        m_pieces.push_back({std::max(Clock::now(), m_notBefore) + m_oneWay, std::move(bytes), end});
        schedule();
    }

    void schedule()
    {
        // One timer serves the whole queue: it is armed only for the front piece and re-armed
        // after each pass.
        if (m_pieces.empty() || m_timer.isActive())
            return;
        // Rounded up so the timer does not fire before the piece is due; an early wake would find
        // nothing due and simply re-arm.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(m_pieces.front().due - Clock::now());
        m_timer.start(std::max(wait, std::chrono::milliseconds(0)));
    }

    void pass()
    {
        // Sends everything already due, in arrival order, so a close queued after data goes out
        // after that data.
        while (!m_pieces.empty() && m_pieces.front().due <= Clock::now()) {
            Piece piece = std::move(m_pieces.front());
            m_pieces.pop_front();
            // Once the destination is deleted, pending pieces are dropped rather than written.
            if (!m_to)
                continue;
            if (piece.end)
                m_to->disconnectFromHost();
            else
                m_to->write(piece.bytes);
        }
        schedule();
    }

    QTcpSocket *m_from;
    // Guarded because the destination can be destroyed while pieces are still queued.
    QPointer<QTcpSocket> m_to;
    const std::chrono::milliseconds m_oneWay;
    const Clock::time_point m_notBefore;
    std::deque<Piece> m_pieces;
    QTimer m_timer;
};

} // namespace

class DelayRelay::Listener : public QObject
{
public:
    Listener(quint16 targetPort, std::chrono::milliseconds oneWay, std::atomic<int> &connections)
        : m_targetPort(targetPort)
        , m_oneWay(oneWay)
        , m_connections(connections)
    {
        connect(&m_server, &QTcpServer::newConnection, this, &Listener::accept);
    }

    // Port 0 lets the system pick a free port; 0 is returned when listening fails.
    quint16 listen() { return m_server.listen(QHostAddress::LocalHost, 0) ? m_server.serverPort() : 0; }

private:
    void accept()
    {
        // Drains every pending connection, since one signal may stand for several.
        while (QTcpSocket *client = m_server.nextPendingConnection()) {
            ++m_connections;
            // Deleting the client therefore deletes this socket too, and both pipes go with them,
            // each being parented to its source socket.
            auto *server = new QTcpSocket(client);
            server->connectToHost(QHostAddress::LocalHost, m_targetPort);
            // The link's delay is the only one: no segment waits for an acknowledgement here.
            client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            connect(server, &QTcpSocket::connected, server,
                    [server] { server->setSocketOption(QAbstractSocket::LowDelayOption, 1); });
            // The client's bytes reach the server no sooner than a handshake would have let them.
            const Clock::time_point handshake = Clock::now() + 2 * m_oneWay;
            new Pipe(client, server, m_oneWay, handshake);
            // Replies wait only the one-way delay, with no handshake hold.
            new Pipe(server, client, m_oneWay, Clock::time_point());
            // Gone once both ends closed; the server side is the client's child.
            connect(client, &QTcpSocket::disconnected, client, [client, server] {
                if (server->state() == QAbstractSocket::UnconnectedState)
                    client->deleteLater();
            });
            // The client is the context, so this handler is dropped once the client is deleted.
            connect(server, &QTcpSocket::disconnected, client, [client] {
                if (client->state() == QAbstractSocket::UnconnectedState)
                    client->deleteLater();
            });
        }
    }

    // A child, so that it moves to the relay's thread with the listener.
    QTcpServer m_server{this};
    const quint16 m_targetPort;
    const std::chrono::milliseconds m_oneWay;
    std::atomic<int> &m_connections;
};

DelayRelay::DelayRelay(quint16 targetPort, std::chrono::milliseconds oneWay)
{
    m_listener = new Listener(targetPort, oneWay, m_connections);
    m_listener->moveToThread(&m_thread);
    m_thread.start();
    // Blocks until listen has run on the relay thread, so port() is set when the constructor
    // returns.
    QMetaObject::invokeMethod(
        m_listener, [this] { m_port = m_listener->listen(); }, Qt::BlockingQueuedConnection);
}

DelayRelay::~DelayRelay()
{
    // The listener is deleted on its own thread. Accepted sockets are children of its QTcpServer
    // under Qt's rules, so every open connection goes with it before the thread is stopped.
    QMetaObject::invokeMethod(
        m_listener, [this] { delete m_listener; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}
