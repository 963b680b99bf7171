/*
 * Sends a window's notifications to the registered receivers, either at once or through a queue
 * that DispatchQueued empties when the native side handles the posted message. Only one posted
 * message is outstanding at a time: dispatchPending_ is set by the first queued notification and
 * cleared when dispatch starts.
 */
#include "skinui/host/notification_queue.h"

#include <algorithm>

#include "skinui/controls/control.h"

namespace SkinUI {

void CNotificationQueue::AddReceiver(INotifyReceiver* receiver) {
  // Null receivers and receivers already registered are ignored.
  if (receiver && std::find(receivers_.begin(), receivers_.end(), receiver) == receivers_.end()) {
    receivers_.push_back(receiver);
  }
}

void CNotificationQueue::RemoveReceiver(INotifyReceiver* receiver) {
  receivers_.erase(std::remove(receivers_.begin(), receivers_.end(), receiver), receivers_.end());
}

void CNotificationQueue::Send(const TNotifyUI& msg, bool async, bool allowRepeat) {
  if (!async) {
    // Delivered as a copy because receivers get a mutable reference.
    TNotifyUI delivered = msg;
    Deliver(delivered);
    return;
  }
  if (!allowRepeat) {
    for (TNotifyUI& queued : queued_) {
      if (queued.pSender == msg.pSender && queued.sType == msg.sType) {
        // The replacement takes the newer content but keeps the queue position of the older
        // notification.
        queued = msg;
        return;
      }
    }
  }
  queued_.push_back(msg);
  if (!dispatchPending_) {
    dispatchPending_ = true;
    if (side_) side_->PostAsyncNotifyMessage();
  }
}

void CNotificationQueue::Deliver(TNotifyUI& msg) {
  // A receiver may unregister itself (or another) while being told.
  const std::vector<INotifyReceiver*> receivers = receivers_;
  for (INotifyReceiver* receiver : receivers) {
    // Receivers removed during this pass are skipped; receivers added during it wait until the
    // next notification.
    if (std::find(receivers_.begin(), receivers_.end(), receiver) != receivers_.end()) receiver->Notify(msg);
  }
}

void CNotificationQueue::DispatchQueued() {
  // Cleared first, so a notification queued during delivery posts a new message and is also
  // handled by this loop. The later dispatch then finds the queue empty.
  dispatchPending_ = false;
  while (!queued_.empty()) {
    TNotifyUI msg = queued_.front();
    queued_.pop_front();
    Deliver(msg);
  }
}

void CNotificationQueue::Forget(CControlUI* control) {
  // Removes only queued notifications whose sender is `control`.
  queued_.erase(std::remove_if(queued_.begin(), queued_.end(),
                               [control](const TNotifyUI& n) { return n.pSender == control; }),
                queued_.end());
}

}  // namespace SkinUI
