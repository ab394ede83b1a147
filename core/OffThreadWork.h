#pragma once
// Work too long for the window's thread (reading a result page of megabytes) runs on a
// thread of Qt's pool, and its result comes back to the window's thread through the event
// loop, so the window answers while the work runs. The work takes copies of what it reads
// (a QString shares its text safely between threads) and touches nothing else.
//
// Cancel-safe: when Context is destroyed before the result arrives, Then is never called;
// the work runs to its end on its own copies and its result is dropped.

#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QThreadPool>
#include <functional>
#include <memory>

// Test seam: called on the pool's thread before each job starts (a test holds it
// there to see the window's thread free meanwhile). Pass an empty function to remove it.
void SetOffThreadWorkGate(std::function<void()> Gate);
void PassOffThreadWorkGate();

template <typename Result>
void RunOffThread(QObject* Context, std::function<Result()> Work, std::function<void(const Result&)> Then) {
  auto promise = std::make_shared<QPromise<Result>>();
  auto* watcher = new QFutureWatcher<Result>(Context);
  QObject::connect(watcher, &QFutureWatcherBase::finished, Context, [watcher, Then = std::move(Then)] {
    watcher->deleteLater();
    Then(watcher->future().resultCount() > 0 ? watcher->result() : Result{});
  });
  promise->start();
  watcher->setFuture(promise->future());
  QThreadPool::globalInstance()->start([promise, Work = std::move(Work)] {
    PassOffThreadWorkGate();
    try {
      promise->addResult(Work());
    } catch (...) {
      // Out of memory on a hostile page: no result, as for a page with nothing in it.
    }
    promise->finish();
  });
}
