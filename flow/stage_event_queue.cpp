/*
 * Worker threads push copied events under the mutex; the handling thread pops them in arrival
 * order, waiting at most a timeout.
 */
#include "flow/stage_event_queue.h"

#include <chrono>

StageCallback StageEventQueue::Callback(WakeUp wakeUp) {
  return [this, wakeUp = std::move(wakeUp)](int32_t code, double value, const wchar_t* text) {
    Push({code, value, text ? text : L""}, wakeUp);
  };
}

void StageEventQueue::Push(StageEvent event, const WakeUp& wakeUp) {
  bool wasEmpty;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    wasEmpty = events_.empty();
    events_.push_back(std::move(event));
  }
  arrived_.notify_one();
  // Runs outside the lock, and only when the queue was empty, so a burst of pushes costs one
  // wake-up.
  if (wasEmpty && wakeUp) wakeUp();
}

bool StageEventQueue::PopFor(StageEvent& event, int timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!arrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !events_.empty(); }))
    return false;
  event = std::move(events_.front());
  events_.pop_front();
  return true;
}
