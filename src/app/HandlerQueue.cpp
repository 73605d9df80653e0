/*
 * Deliver queues handlers while the depth counter is above zero; the outermost Run schedules the
 * next one, so the queue drains one per turn.
 */
#include "app/HandlerQueue.h"

void HandlerQueue::Run(const std::function<void()>& handler) {
  ++depth_;
  handler();
  --depth_;
  if (hooks_.afterEach) hooks_.afterEach();
  if (depth_ == 0 && !heldBack_.empty() && hooks_.scheduleHeldBack) hooks_.scheduleHeldBack();
}

void HandlerQueue::Deliver(std::function<void()> handler) {
  if (closed_) return;
  if (depth_ > 0) {
    heldBack_.push_back(std::move(handler));
    return;
  }
  Run(handler);
}

void HandlerQueue::RunNextHeldBack() {
  if (depth_ > 0 || heldBack_.empty() || closed_) return;
  // Moved out first, as the handler may change or clear heldBack_.
  const std::function<void()> handler = std::move(heldBack_.front());
  heldBack_.pop_front();
  Run(handler);
}

void HandlerQueue::Close() {
  closed_ = true;
  heldBack_.clear();
}
