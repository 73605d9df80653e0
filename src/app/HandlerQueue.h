#pragma once
// The order in which the window's handlers run. A handler started by the user
// (a click, a key) runs at once. One that comes from outside the user's input
// (a poll tick, the browser's and LRCLIB's reports, the window manager) is held
// back while another handler runs, so that nothing runs in the middle of a
// step of the walk or under an open menu, dialog or box; the held-back ones then run one
// at a time, in the order they came, each on a turn of its own.

#include <deque>
#include <functional>

class HandlerQueue {
public:
  struct Hooks {
    // After every handler: the window shows the state and sets its timer.
    std::function<void()> afterEach;
    // Asks for RunNextHeldBack on a later turn of the event loop.
    std::function<void()> scheduleHeldBack;
  };

  explicit HandlerQueue(Hooks hooks) : hooks_(std::move(hooks)) {}

  // Runs the handler now, even inside another one (a menu command inside the
  // menu's handler, a dialog's handlers inside its opener).
  void Run(const std::function<void()>& handler);

  // Runs the handler now when no other runs, else holds it back. Once closed,
  // nothing more is delivered.
  void Deliver(std::function<void()> handler);

  // Runs the first held-back handler, unless another handler still runs.
  void RunNextHeldBack();

  // The window has closed: held-back handlers are dropped and no more come.
  void Close();

  bool Closed() const { return closed_; }

private:
  Hooks hooks_;
  int depth_ = 0;
  bool closed_ = false;
  std::deque<std::function<void()>> heldBack_;
};
