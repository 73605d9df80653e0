#pragma once
// A stop for downloads and for the work that runs them one after another: it
// is raised by hand (Cancel), or by itself once its deadline has passed. Any
// thread may raise or test it while another downloads under it.

#include <atomic>
#include <chrono>

class CancelToken {
public:
  using Clock = std::chrono::steady_clock;

  void Cancel() { cancelled_.store(true); }
  // The token counts as cancelled from `deadline` on; a later call moves it.
  void SetDeadline(Clock::time_point deadline) { deadline_.store(deadline.time_since_epoch().count()); }

  bool IsCancelled() const { return cancelled_.load() || Remaining() <= Clock::duration::zero(); }
  // The time left until the deadline: Clock::duration::max() without one,
  // zero or less once it has passed.
  Clock::duration Remaining() const {
    const Clock::rep deadline = deadline_.load();
    if (deadline == kNoDeadline) return Clock::duration::max();
    return Clock::time_point(Clock::duration(deadline)) - Clock::now();
  }

private:
  static constexpr Clock::rep kNoDeadline = Clock::duration::max().count();

  std::atomic<bool> cancelled_{false};
  std::atomic<Clock::rep> deadline_{kNoDeadline};
};
