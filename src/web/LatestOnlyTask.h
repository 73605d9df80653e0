#pragma once
// Blocking work for an owner that lives on one thread (the UI thread): Start
// returns at once, the job runs on a worker of a named pool, and its result is
// handed to the job's handler on the thread that made the task, through that
// thread's event loop. Only the newest job is ever handed over: Start and
// Cancel make every earlier job stale, raise its CancelToken so that its
// downloads end early, and drop its result. A job still running when the task
// goes away is cancelled likewise, and nothing reaches the owner after that.

#include "web/CancelToken.h"

#include <QObject>
#include <functional>
#include <memory>
#include <utility>

// The worker threads of one kind of job, shared by every task that names them.
// Made on first use and owned by the application object, so that quitting
// waits for the jobs still running (cancelled ones end soon) rather than
// tearing the network library down under them. The threads carry the name
// where the system lists threads (top -H), which shows at most 15 characters.
struct WorkerPool {
  const char* threadName;
  int maxThreads;
};

// The part of LatestOnlyTask that does not depend on the result's type.
class LatestOnlyRunner {
public:
  using Arrival = std::function<void()>;  // called on the owner's thread
  using Job = std::function<Arrival(const CancelToken& cancel)>;

  explicit LatestOnlyRunner(WorkerPool pool);
  ~LatestOnlyRunner();
  LatestOnlyRunner(const LatestOnlyRunner&) = delete;
  LatestOnlyRunner& operator=(const LatestOnlyRunner&) = delete;

  void Start(Job job);
  void Cancel();
  bool Running() const { return running_; }

private:
  struct Mailbox;

  void Arrive(quint64 job, const Arrival& arrival);

  WorkerPool pool_;
  QObject receiver_;  // on the owner's thread; arrivals still queued for it go with it
  std::shared_ptr<Mailbox> mailbox_;
  std::shared_ptr<CancelToken> cancel_;  // of the newest job
  quint64 job_ = 0;                      // counts starts and cancels; an older job's result is stale
  bool running_ = false;
};

template <typename Result>
class LatestOnlyTask {
public:
  using Job = std::function<Result(const CancelToken& cancel)>;
  using Handler = std::function<void(const Result& result)>;

  explicit LatestOnlyTask(WorkerPool pool) : runner_(pool) {}

  // Runs `job` in the background, superseding the job still running, and then
  // `handler` with its result on this thread, unless it was superseded first.
  void Start(Job job, Handler handler) {
    handler_ = std::move(handler);
    runner_.Start([this, job = std::move(job)](const CancelToken& cancel) -> LatestOnlyRunner::Arrival {
      return [this, result = job(cancel)] {
        // Taken out first: the handler may start the next job, which brings its own.
        const Handler handler = std::exchange(handler_, {});
        handler(result);
      };
    });
  }
  // Drops the job still running, if any: its result will not be handed over.
  void Cancel() {
    runner_.Cancel();
    handler_ = {};
  }
  // True from Start until its result has been handled or it was cancelled.
  bool Running() const { return runner_.Running(); }

private:
  LatestOnlyRunner runner_;
  Handler handler_;  // of the newest job
};
