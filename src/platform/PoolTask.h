#pragma once

#include "platform/LatestRequest.h"

#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent>

#include <type_traits>
#include <utility>

// Work handed to a thread pool, and its answer handed back to the object that asked.
//
// PoolTask::run(context, work, answer) runs work() on the pool and then answer(result) (or
// answer() for work that returns nothing) on the context's thread, through a QFutureWatcher that
// is the context's child: when the context is destroyed before the answer arrives, the answer is
// never called and nothing is left behind. The work runs to its end either way, so it must
// capture values only, never the context. Call run() on the context's thread.
//
// runLatest(context, latest, …) drops the answer of a request that a newer one of the same
// LatestRequest replaced before the answer arrived.
namespace PoolTask {

template <typename Work, typename Answer>
void run(QThreadPool &pool, QObject *context, Work work, Answer answer)
{
    using Result = std::invoke_result_t<Work &>;
    auto *watcher = new QFutureWatcher<Result>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                     [watcher, answer = std::move(answer)]() mutable {
                         watcher->deleteLater();
                         // A pool that was cleared before the work started leaves no result.
                         if (watcher->isCanceled())
                             return;
                         if constexpr (std::is_void_v<Result>)
                             answer();
                         else
                             answer(watcher->future().takeResult());
                     });
    watcher->setFuture(QtConcurrent::run(&pool, std::move(work)));
}

template <typename Work, typename Answer>
void run(QObject *context, Work work, Answer answer)
{
    run(*QThreadPool::globalInstance(), context, std::move(work), std::move(answer));
}

// As run(), for the newest request of `latest` only. `latest` belongs to the context (it is read
// when the answer arrives, which happens only while the context lives).
template <typename Work, typename Answer>
void runLatest(QThreadPool &pool, QObject *context, LatestRequest &latest, Work work, Answer answer)
{
    const quint64 ticket = latest.next();
    using Result = std::invoke_result_t<Work &>;
    if constexpr (std::is_void_v<Result>) {
        run(pool, context, std::move(work), [&latest, ticket, answer = std::move(answer)]() mutable {
            if (latest.isCurrent(ticket))
                answer();
        });
    } else {
        run(pool, context, std::move(work), [&latest, ticket, answer = std::move(answer)](Result result) mutable {
            if (latest.isCurrent(ticket))
                answer(std::move(result));
        });
    }
}

template <typename Work, typename Answer>
void runLatest(QObject *context, LatestRequest &latest, Work work, Answer answer)
{
    runLatest(*QThreadPool::globalInstance(), context, latest, std::move(work), std::move(answer));
}

} // namespace PoolTask
