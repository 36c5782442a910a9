#pragma once

#include "platform/LatestRequest.h"

#include <QObject>
#include <QString>

#include <functional>

class QThreadPool;

// A display text worked out on the thread pool, such as the size of a folder that may hold
// thousands of files. Each refresh runs its work on the pool; only the answer of the latest
// refresh is kept, so a slow walk that ends after a newer one cannot put an old figure back.
// `isWorking` is true from a refresh until its answer arrives.
//
// Main thread. The work runs on a pool thread: it must own what it reads (capture by value) or
// read only what outlives it.
class BackgroundText : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(bool isWorking READ isWorking NOTIFY isWorkingChanged)

public:
    explicit BackgroundText(QObject *parent = nullptr, QThreadPool *pool = nullptr);

    const QString &text() const { return m_text; }
    bool isWorking() const { return m_isWorking; }

    void refresh(std::function<QString()> work);

signals:
    void textChanged();
    void isWorkingChanged();

private:
    void setIsWorking(bool value);

    QThreadPool *m_pool;
    QString m_text;
    bool m_isWorking = false;
    LatestRequest m_latest;
};
