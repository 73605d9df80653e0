// The window's handler order on plain code: held back while another runs, then
// one at a time in arrival order, each on a turn of its own.
#include "app/HandlerQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class HandlerQueueTest : public ::testing::Test {
protected:
  // Runs what the queue asked to schedule, as the event loop's later turns do.
  void RunScheduledTurns() {
    while (scheduled > 0) {
      --scheduled;
      queue.RunNextHeldBack();
    }
  }
  std::function<void()> Log(std::string name) {
    return [this, name] { log.push_back(name); };
  }

  std::vector<std::string> log;
  int shown = 0;
  int scheduled = 0;
  HandlerQueue queue{{[this] { ++shown; }, [this] { ++scheduled; }}};
};

TEST_F(HandlerQueueTest, ADeliveryWithNothingRunningRunsAtOnceAndShowsTheState) {
  queue.Deliver(Log("tick"));
  EXPECT_EQ(log, std::vector<std::string>{"tick"});
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(scheduled, 0);
}

TEST_F(HandlerQueueTest, DeliveriesDuringAHandlerWaitAndThenRunInOrderOnTurnsOfTheirOwn) {
  queue.Run([&] {
    log.push_back("walk begins");
    queue.Deliver(Log("tick"));
    queue.Deliver(Log("page report"));
    // A menu command inside the menu's handler runs at once all the same.
    queue.Run(Log("menu command"));
    log.push_back("walk ends");
  });
  EXPECT_EQ(log, (std::vector<std::string>{"walk begins", "menu command", "walk ends"}));
  ASSERT_EQ(scheduled, 1);

  --scheduled;
  queue.RunNextHeldBack();
  EXPECT_EQ(log.back(), "tick");
  EXPECT_EQ(scheduled, 1);  // the next one gets a turn of its own
  RunScheduledTurns();
  EXPECT_EQ(log.back(), "page report");
  EXPECT_EQ(shown, 4);  // after each handler, the nested one included
}

TEST_F(HandlerQueueTest, AHeldBackHandlerThatIsDeliveredAnotherWaitsBehindIt) {
  queue.Run([&] {
    queue.Deliver([&] {
      queue.Deliver(Log("second"));
      log.push_back("first");
    });
  });
  RunScheduledTurns();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
}

TEST_F(HandlerQueueTest, AClosedQueueDropsWhatWaitsAndTakesNothingMore) {
  queue.Run([&] {
    queue.Deliver(Log("tick"));
    queue.Close();
  });
  RunScheduledTurns();
  queue.Deliver(Log("late report"));
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(queue.Closed());
}

}  // namespace
