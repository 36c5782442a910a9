/*
 * Listens on a local socket, records when each connection arrives, and by its manner either keeps
 * each socket open or drops it at once.
 */
#include "support/SoundServerStandIn.h"

#include <QLocalSocket>

SoundServerStandIn::SoundServerStandIn(Manner manner, const QString &socketPath)
    : m_manner(manner)
{
    const QString path = socketPath.isEmpty() ? m_folder.filePath(QStringLiteral("native")) : socketPath;
    // Removing a leftover socket file first lets listen() take over a dead server's path instead
    // of failing on it.
    QLocalServer::removeServer(path);
    QObject::connect(&m_server, &QLocalServer::newConnection, &m_server, [this] {
        while (QLocalSocket *client = m_server.nextPendingConnection()) {
            m_connections << std::chrono::milliseconds(m_since.elapsed());
            if (m_manner == Manner::NeverAnswers) {
                m_held << client;
            } else {
                client->abort();
                client->deleteLater();
            }
        }
    });
    m_since.start();
    m_server.listen(path);
}
