#include "web/LatestOnlyTask.h"

#include "web/ThreadName.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QThreadPool>
#include <mutex>

// The worker's way back: cleared when the task goes, so that a job that ends
// later has nobody to report to.
struct LatestOnlyRunner::Mailbox {
  std::mutex mutex;
  LatestOnlyRunner* runner = nullptr;
};

namespace {

QThreadPool& PoolOf(const WorkerPool& wanted) {
  static std::mutex mutex;
  static QHash<QByteArray, QPointer<QThreadPool>> pools;
  std::lock_guard lock(mutex);
  QPointer<QThreadPool>& pool = pools[QByteArray(wanted.threadName)];
  if (!pool) {
    pool = new QThreadPool(QCoreApplication::instance());
    pool->setObjectName(QString::fromLatin1(wanted.threadName));
    pool->setMaxThreadCount(wanted.maxThreads);
  }
  return *pool;
}

}  // namespace

LatestOnlyRunner::LatestOnlyRunner(WorkerPool pool) : pool_(pool), mailbox_(std::make_shared<Mailbox>()) {
  mailbox_->runner = this;
}

LatestOnlyRunner::~LatestOnlyRunner() {
  if (cancel_) cancel_->Cancel();
  std::lock_guard lock(mailbox_->mutex);
  mailbox_->runner = nullptr;
}

void LatestOnlyRunner::Start(Job job) {
  Cancel();
  const quint64 current = job_;
  running_ = true;
  cancel_ = std::make_shared<CancelToken>();
  PoolOf(pool_).start(
      [name = pool_.threadName, mailbox = mailbox_, cancel = cancel_, current, job = std::move(job)] {
        NameThisThread(name);
        Arrival arrival = job(*cancel);
        // Posting under the lock: the task cannot go away between the test and the
        // post, and once it has gone the arrivals queued for it go with it.
        std::lock_guard lock(mailbox->mutex);
        if (LatestOnlyRunner* runner = mailbox->runner)
          QMetaObject::invokeMethod(
              &runner->receiver_,
              [runner, current, arrival = std::move(arrival)] { runner->Arrive(current, arrival); },
              Qt::QueuedConnection);
      });
}

void LatestOnlyRunner::Cancel() {
  ++job_;
  running_ = false;
  if (cancel_) cancel_->Cancel();
  cancel_.reset();
}

void LatestOnlyRunner::Arrive(quint64 job, const Arrival& arrival) {
  if (job != job_) return;
  cancel_.reset();
  arrival();
  // Running until the result has been handled, unless the handler started again.
  if (job == job_) running_ = false;
}
