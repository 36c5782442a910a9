/*
 * Serves a JSON snapshot of what the window shows over a local socket. startIfAsked opens the
 * server only when the environment variable names a path. The SceneDump takes ownership of the
 * server and is itself a child of the window. Each connection is written describe()'s output and
 * then disconnected. describe walks the item tree depth-first from the content item and records
 * every visible item that has an object name or non-empty text.
 */
#include "app/SceneDump.h"

#include "platform/LogCategories.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

// within: the object names of the named items it lies in, outermost first, joined by "/".
void describeItem(QQuickItem *item, const QString &within, QJsonArray &shown)
{
    // An invisible or almost transparent item is skipped together with its whole subtree.
    if (!item->isVisible() || item->opacity() <= 0.01)
        return;
    const QString name = item->objectName();
    const QString text = item->inherits("QQuickText") ? item->property("text").toString() : QString();
    if (!name.isEmpty() || !text.isEmpty()) {
        // Screen coordinates, so the test can aim the desktop pointer at them.
        const QPointF topLeft = item->mapToGlobal(QPointF(0, 0));
        QJsonObject entry{{QStringLiteral("x"), topLeft.x()},
                          {QStringLiteral("y"), topLeft.y()},
                          {QStringLiteral("width"), item->width()},
                          {QStringLiteral("height"), item->height()}};
        if (!name.isEmpty())
            entry.insert(QStringLiteral("name"), name);
        if (!text.isEmpty())
            entry.insert(QStringLiteral("text"), text);
        if (const QVariant depth = item->property("depth"); depth.isValid())
            entry.insert(QStringLiteral("depth"), depth.toInt());
        if (!within.isEmpty())
            entry.insert(QStringLiteral("within"), within);
        if (!item->isEnabled())
            entry.insert(QStringLiteral("disabled"), true);
        shown.append(entry);
    }
    // Only named items extend the path: children of an item named "list" inside "page" get
    // "page/list", and unnamed items pass their parent's path on unchanged.
    const QString inside = name.isEmpty() ? within : within.isEmpty() ? name : within + QLatin1Char('/') + name;
    for (QQuickItem *child : item->childItems())
        describeItem(child, inside, shown);
}

} // namespace

SceneDump::SceneDump(QQuickWindow &window, QLocalServer *server)
    : QObject(&window)
    , m_window(window)
{
    server->setParent(this);
    connect(server, &QLocalServer::newConnection, this, [this, server] {
        while (QLocalSocket *socket = server->nextPendingConnection()) {
            // Deleting the socket on disconnect keeps finished connections from piling up under
            // the server.
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            socket->write(describe(m_window));
            socket->disconnectFromServer();
        }
    });
}

SceneDump *SceneDump::startIfAsked(QQuickWindow &window)
{
    const QString path = qEnvironmentVariable(environmentVariable);
    if (path.isEmpty())
        return nullptr;
    auto *server = new QLocalServer();
    // A stale socket already at the path would make listen fail, so it is removed first.
    QLocalServer::removeServer(path);
    if (!server->listen(path)) {
        qCWarning(lcPlatform, "场景描述无法监听 %s: %s", qPrintable(path), qPrintable(server->errorString()));
        delete server;
        return nullptr;
    }
    return new SceneDump(window, server);
}

QByteArray SceneDump::describe(QQuickWindow &window)
{
    QJsonArray shown;
    describeItem(window.contentItem(), QString(), shown);
    return QJsonDocument(shown).toJson(QJsonDocument::Compact);
}
