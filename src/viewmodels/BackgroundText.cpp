/*
 * Runs a text-producing function on a thread pool and hands its result back on the object's
 * thread. Each refresh raises a generation counter, so only the newest call's result is stored and
 * signalled and clears the working flag.
 */
#include "viewmodels/BackgroundText.h"

#include <QPointer>
#include <QThreadPool>

BackgroundText::BackgroundText(QObject *parent, QThreadPool *pool)
    : QObject(parent), m_pool(pool ? pool : QThreadPool::globalInstance())
{
}

void BackgroundText::refresh(std::function<QString()> work)
{
    const quint64 generation = ++m_generation;
    setIsWorking(true);
    QPointer<BackgroundText> self(this);
    m_pool->start([self, generation, work = std::move(work)] {
        const QString text = work();
        QObject *target = self.data();
        if (!target)
            return;
        QMetaObject::invokeMethod(
            target,
            [self, generation, text] {
                // A newer refresh has moved m_generation on, so this older result is dropped and
                // isWorking stays true until the newest one arrives.
                if (!self || generation != self->m_generation)
                    return;
                self->m_text = text;
                emit self->textChanged();
                self->setIsWorking(false);
            },
            Qt::QueuedConnection);
    });
}

void BackgroundText::setIsWorking(bool value)
{
    m_isWorking = value;
    emit isWorkingChanged();
}
