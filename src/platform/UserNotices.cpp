/*
 * Keeps one notice on show, a queue behind it, and the topics that have already spoken. post() and
 * clear() run at once on the owning thread and are queued there from any other thread. dismiss()
 * moves the queue forward.
 */
#include "platform/UserNotices.h"

#include "platform/LogCategories.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QThread>

UserNotices &UserNotices::shared()
{
    static auto *instance = [] {
        // Created on first use and never deleted here, so it outlives every caller.
        auto *notices = new UserNotices();
        // A writer on the thread pool may be the first to ask; the notices still live where the
        // window reads them.
        if (QCoreApplication *application = QCoreApplication::instance())
            notices->moveToThread(application->thread());
        return notices;
    }();
    return *instance;
}

UserNotices *UserNotices::create(QQmlEngine *, QJSEngine *)
{
    UserNotices *instance = &shared();
    QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
    return instance;
}

void UserNotices::post(const QString &text)
{
    post(QString(), text);
}

void UserNotices::post(const QString &topic, const QString &text)
{
    if (QThread::currentThread() == thread())
        show(topic, text);
    else
        QMetaObject::invokeMethod(this, [this, topic, text] { show(topic, text); }, Qt::QueuedConnection);
}

void UserNotices::clear(const QString &topic)
{
    if (QThread::currentThread() == thread())
        forget(topic);
    else
        QMetaObject::invokeMethod(this, [this, topic] { forget(topic); }, Qt::QueuedConnection);
}

void UserNotices::show(const QString &topic, const QString &text)
{
    if (!topic.isEmpty()) {
        // A topic that already spoke is dropped whole: it is not logged, emitted or queued.
        if (m_spokenTopics.contains(topic))
            return;
        m_spokenTopics.insert(topic);
    }
    qCWarning(lcPlatform).noquote() << "⚠️" << text;
    emit posted(text);
    // A notice that arrives while another is shown waits its turn, but posted is emitted for it at
    // once.
    if (!m_current.isEmpty()) {
        m_waiting.append(text);
        return;
    }
    m_current = text;
    emit currentChanged();
}

void UserNotices::forget(const QString &topic)
{
    m_spokenTopics.remove(topic);
}

void UserNotices::dismiss()
{
    // With nothing waiting, current becomes empty; currentChanged is emitted either way.
    m_current = m_waiting.isEmpty() ? QString() : m_waiting.takeFirst();
    emit currentChanged();
}
