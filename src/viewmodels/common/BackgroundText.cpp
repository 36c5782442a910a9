/*
 * Works out a display text on a thread pool through PoolTask::runLatest, keeping only the result
 * of the newest refresh.
 */
#include "viewmodels/common/BackgroundText.h"

#include "platform/PoolTask.h"

#include <QThreadPool>

BackgroundText::BackgroundText(QObject *parent, QThreadPool *pool)
    : QObject(parent), m_pool(pool ? pool : QThreadPool::globalInstance())
{
}

void BackgroundText::refresh(std::function<QString()> work)
{
    // Set before the work starts, and cleared only in the completion that delivers the text.
    setIsWorking(true);
    PoolTask::runLatest(*m_pool, this, m_latest, std::move(work), [this](const QString &text) {
        m_text = text;
        emit textChanged();
        setIsWorking(false);
    });
}

void BackgroundText::setIsWorking(bool value)
{
    m_isWorking = value;
    emit isWorkingChanged();
}
