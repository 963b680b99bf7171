// CNotificationQueue: delivers a window's notifications — first to the
// sending control's own handlers, then to every registered receiver —
// at once, or queued (asynchronous) until the native side's message asks
// for DispatchQueued.
#pragma once
#include <deque>
#include <vector>

#include "skinui/host/host_window_side.h"
#include "skinui/notify.h"

namespace SkinUI {

class CNotificationQueue {
 public:
  void SetSide(IHostWindowSide* side) { side_ = side; }

  void AddReceiver(INotifyReceiver* receiver);  // once
  void RemoveReceiver(INotifyReceiver* receiver);
  // Delivers `msg` now, or queues it when `async`; without `allowRepeat` a
  // queued one of the same sender and type is replaced instead.
  void Send(const TNotifyUI& msg, bool async, bool allowRepeat);
  void DispatchQueued();
  // Drops the queued notifications of a control that is going away.
  void Forget(CControlUI* control);

 private:
  void Deliver(TNotifyUI& msg);

  IHostWindowSide* side_ = nullptr;
  std::vector<INotifyReceiver*> receivers_;
  std::deque<TNotifyUI> queued_;
  bool dispatchPending_ = false;
};

}  // namespace SkinUI
