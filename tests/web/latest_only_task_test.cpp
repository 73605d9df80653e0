// The background task helper with jobs that wait for the test's say-so:
// only the newest job's result is handed over, on the owner's thread, never
// after a cancel or once the task is gone, and its pool's threads carry its name.
#include "support/EventLoop.h"
#include "web/LatestOnlyTask.h"

#include <gtest/gtest.h>

#include <QFile>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace {
using namespace std::chrono_literals;

constexpr WorkerPool kTestPool{"latest-only-tst", 4};

// Jobs held until the test lets them go; each gives back its number and
// where it ran, and counts how many saw their token raised.
struct Gate {
  std::atomic<bool> open{false};
  std::atomic<int> sawCancel{0};
  std::atomic<int> finished{0};
};

struct Outcome {
  int job;
  std::string threadName;  // as the system lists it
  bool cancelled;
};

std::string ThisThreadsSystemName() {
  QFile comm(QStringLiteral("/proc/thread-self/comm"));
  if (!comm.open(QIODevice::ReadOnly)) return "(unreadable)";
  return comm.readAll().trimmed().toStdString();
}

LatestOnlyTask<Outcome>::Job HeldJob(std::shared_ptr<Gate> gate, int job) {
  return [gate, job](const CancelToken& cancel) {
    while (!gate->open && !cancel.IsCancelled()) QThread::msleep(1);
    const bool cancelled = cancel.IsCancelled();
    if (cancelled) ++gate->sawCancel;
    ++gate->finished;
    return Outcome{job, ThisThreadsSystemName(), cancelled};
  };
}

// Waits without delivering events, so that a result on its way stays queued.
template <typename Condition>
bool WaitQueued(Condition done) {
  for (int i = 0; i < 5000 && !done(); ++i) QThread::msleep(1);
  QThread::msleep(50);  // the post follows the job's end
  return done();
}

struct Handled {
  int job;
  bool onOwnerThread;
  bool runningInside;
};

class LatestOnlyTaskTest : public ::testing::Test {
protected:
  LatestOnlyTaskTest() { TestApplication(); }

  void Start(int job) {
    task->Start(HeldJob(gate, job), [this](const Outcome& outcome) {
      handled.push_back(
          {outcome.job, QThread::currentThread() == TestApplication().thread(), task->Running()});
      lastOutcome = outcome;
    });
  }

  std::shared_ptr<Gate> gate = std::make_shared<Gate>();
  std::unique_ptr<LatestOnlyTask<Outcome>> task = std::make_unique<LatestOnlyTask<Outcome>>(kTestPool);
  std::vector<Handled> handled;
  Outcome lastOutcome{};
};

TEST_F(LatestOnlyTaskTest, OnlyTheNewestJobIsHandedOverOnTheOwnersThread) {
  EXPECT_FALSE(task->Running());
  Start(1);
  Start(2);
  Start(3);
  EXPECT_TRUE(task->Running());
  // The superseded jobs end early through their tokens, before the gate opens.
  ASSERT_TRUE(SpinUntil([&] { return gate->sawCancel == 2; }));
  gate->open = true;
  ASSERT_TRUE(SpinUntil([&] { return !task->Running(); }));
  SpinFor(100ms);

  ASSERT_EQ(handled.size(), 1u);
  EXPECT_EQ(handled[0].job, 3);
  EXPECT_TRUE(handled[0].onOwnerThread);
  EXPECT_TRUE(handled[0].runningInside);  // running until the result has been handled
  EXPECT_FALSE(lastOutcome.cancelled);
  EXPECT_EQ(lastOutcome.threadName, "latest-only-tst");
}

TEST_F(LatestOnlyTaskTest, AResultThatArrivesAfterACancelIsDropped) {
  gate->open = true;
  Start(1);
  ASSERT_TRUE(WaitQueued([&] { return gate->finished == 1; }));  // its result is on its way
  task->Cancel();
  EXPECT_FALSE(task->Running());
  SpinFor(100ms);
  EXPECT_TRUE(handled.empty());

  Start(2);  // the task still works after a cancel
  ASSERT_TRUE(SpinUntil([&] { return !handled.empty(); }));
  EXPECT_EQ(handled[0].job, 2);
}

TEST_F(LatestOnlyTaskTest, AHandlerThatStartsTheNextJobKeepsTheTaskRunning) {
  gate->open = true;
  task->Start(HeldJob(gate, 1), [this](const Outcome&) { Start(2); });
  ASSERT_TRUE(SpinUntil([&] { return !handled.empty(); }));
  EXPECT_EQ(handled[0].job, 2);
  EXPECT_TRUE(SpinUntil([&] { return !task->Running(); }));
}

TEST_F(LatestOnlyTaskTest, GoingAwayWhileAJobRunsOrItsResultWaitsIsSafe) {
  Start(1);
  task.reset();  // the running job's token is raised
  ASSERT_TRUE(SpinUntil([&] { return gate->sawCancel == 1; }, 5s));

  // A job that has ended, whose result waits undelivered in the queue.
  gate->open = true;
  task = std::make_unique<LatestOnlyTask<Outcome>>(kTestPool);
  Start(2);
  ASSERT_TRUE(WaitQueued([&] { return gate->finished == 2; }));
  task.reset();

  SpinFor(100ms);
  EXPECT_TRUE(handled.empty());
}

}  // namespace
