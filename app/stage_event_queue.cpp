/*
 * Lets worker threads hand stage events to one consumer in arrival order. Callback copies each
 * event in through Push, and Pop or PopFor takes them out under the same mutex, with a condition
 * variable to wake the waiter.
 */
#include "app/stage_event_queue.h"

#include <chrono>

StageCallback StageEventQueue::Callback() {
  // A null text becomes an empty string. The text is copied because the pointer is only valid
  // during the call.
  return [this](int32_t code, double value, const wchar_t* text) { Push({code, value, text ? text : L""}); };
}

void StageEventQueue::Push(StageEvent event) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back(std::move(event));
  }
  // The notification comes after the lock is released, so the woken consumer does not block on the
  // mutex at once.
  arrived_.notify_one();
}

StageEvent StageEventQueue::Pop() {
  std::unique_lock<std::mutex> lock(mutex_);
  arrived_.wait(lock, [this] { return !events_.empty(); });
  StageEvent event = std::move(events_.front());
  events_.pop_front();
  return event;
}

bool StageEventQueue::PopFor(StageEvent& event, int timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The predicate guards against spurious wakeups. With a timeout of 0, the call only checks
  // whether an event is already queued.
  if (!arrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !events_.empty(); }))
    return false;
  event = std::move(events_.front());
  events_.pop_front();
  return true;
}
