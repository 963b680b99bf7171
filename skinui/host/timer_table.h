// CTimerTable: the timers of one window's controls as records. Each runs as
// a window-system timer with an id of its own (1 to 254, reused in turn);
// a killed timer keeps its record so starting it again reuses its id.
// Without a window side the records are only bookkept.
#pragma once
#include <vector>

#include "skinui/host/host_window_side.h"

namespace SkinUI {

class CControlUI;

// A timer as the host keeps it; killed records stay for reuse.
struct TimerRecord {
  CControlUI* control = nullptr;
  unsigned id = 0;        // the control's own id
  unsigned nativeId = 0;  // the window system's id
  bool killed = false;
};

class CTimerTable {
 public:
  void SetSide(IHostWindowSide* side) { side_ = side; }

  // False when the timer already runs (its interval stays) or the system refuses it.
  bool Set(CControlUI* control, unsigned id, unsigned intervalMs);
  bool Kill(CControlUI* control, unsigned id);
  void KillAll(CControlUI* control);
  // The running timer behind a native id, or null.
  const TimerRecord* FindRunning(unsigned nativeId) const;
  // Drops every record of a control that is going away, stopping those that run.
  void Forget(CControlUI* control);
  const std::vector<TimerRecord>& Records() const { return timers_; }

 private:
  IHostWindowSide* side_ = nullptr;
  std::vector<TimerRecord> timers_;
  unsigned lastTimerId_ = 0;
};

}  // namespace SkinUI
