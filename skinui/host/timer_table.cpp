/*
 * Keeps one window's timer records and mirrors each start and stop onto the window side when one
 * is set. Kill and KillAll only mark a record killed. FindRunning then ignores it when a native
 * tick arrives, and a later Set restarts it under the same native id. Only Forget erases records.
 */
#include "skinui/host/timer_table.h"

namespace SkinUI {

bool CTimerTable::Set(CControlUI* control, unsigned id, unsigned intervalMs) {
  if (!control) return false;
  for (TimerRecord& record : timers_) {
    if (record.control != control || record.id != id) continue;
    if (!record.killed) return false;  // already running: the interval stays
    if (side_ && !side_->StartTimer(record.nativeId, intervalMs)) return false;
    record.killed = false;
    return true;
  }
  // Native ids go in turn: with lastTimerId_ at 0 the first timer gets 1. The counter moves only
  // after the start succeeds, so a refused start uses up no id.
  const unsigned nativeId = (lastTimerId_ + 1) % 255;
  if (side_ && !side_->StartTimer(nativeId, intervalMs)) return false;
  lastTimerId_ = nativeId;
  timers_.push_back(TimerRecord{control, id, nativeId, false});
  return true;
}

bool CTimerTable::Kill(CControlUI* control, unsigned id) {
  for (TimerRecord& record : timers_) {
    if (record.control == control && record.id == id && !record.killed) {
      if (side_) side_->StopTimer(record.nativeId);
      record.killed = true;
      return true;
    }
  }
  return false;
}

void CTimerTable::KillAll(CControlUI* control) {
  for (TimerRecord& record : timers_) {
    if (record.control == control && !record.killed) {
      if (side_) side_->StopTimer(record.nativeId);
      record.killed = true;
    }
  }
}

const TimerRecord* CTimerTable::FindRunning(unsigned nativeId) const {
  for (const TimerRecord& record : timers_) {
    if (record.nativeId == nativeId && !record.killed) return &record;
  }
  return nullptr;
}

void CTimerTable::Forget(CControlUI* control) {
  for (auto it = timers_.begin(); it != timers_.end();) {
    if (it->control == control) {
      if (!it->killed && side_) side_->StopTimer(it->nativeId);
      it = timers_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace SkinUI
