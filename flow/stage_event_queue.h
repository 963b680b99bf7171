// Carries stage codes from an attempt's worker threads to the one thread
// that handles them, in order: each event is a copy of code, value and text
// (the text pointer of a StageCallback is only valid during the call). The
// silent mode waits on it; the window is woken by a message and drains it.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "utils/stage_event.h"

class StageEventQueue {
 public:
  // Called on the pushing thread when an event arrives in an empty queue:
  // one wake-up per batch, however many events follow before the drain.
  using WakeUp = std::function<void()>;

  // A callback that copies each event into this queue; never blocks for long.
  StageCallback Callback(WakeUp wakeUp = WakeUp());
  void Push(StageEvent event, const WakeUp& wakeUp = WakeUp());
  // Waits at most `timeoutMs` for the next event; false when none came.
  bool PopFor(StageEvent& event, int timeoutMs);
  // The next event if there is one, without waiting.
  bool TryPop(StageEvent& event) { return PopFor(event, 0); }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<StageEvent> events_;
};
