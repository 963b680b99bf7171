// CAccessibleTree: one window's accessible nodes, kept from its control
// tree. Node 0 is the window (a dialog when the window has an owner); under
// it, every control the semantics show, in visual order, and under a
// drop-down list its items. Ids are handed out once per control (and per
// list item) and never reused, so a client never mistakes a new control
// for one it knew.
// The tree rebuilds itself lazily after MarkChanged; Refresh compares the
// new tree with the one last reported and sends the differences as events
// (focus, names, states, values, bounds, shown and hidden nodes). Clients'
// actions and focus requests are queued and carried out by RunRequests,
// on the window's own turn.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/accessibility.h"

namespace SkinUI {

class CControlUI;
class CWindowHostUI;

class CAccessibleTree final : public Platform::IAccessibleSource {
 public:
  using EventSink = std::function<void(const Platform::AccessibleEvent&)>;

  explicit CAccessibleTree(CWindowHostUI& host) : host_(host) {}
  CAccessibleTree(const CAccessibleTree&) = delete;
  CAccessibleTree& operator=(const CAccessibleTree&) = delete;

  // The window node: dialog or window, and the title used when the
  // caption band shows no text of its own.
  void SetWindow(bool dialog, const std::wstring& title);
  void SetEventSink(EventSink sink) { sink_ = std::move(sink); }
  // Asked when a request is queued: the window arranges a RunRequests call.
  void SetRequestWaker(std::function<void()> waker) { waker_ = std::move(waker); }

  void MarkChanged() { changed_ = true; }
  // Reports what changed since the last Refresh (nothing on the first).
  void Refresh();
  // Carries out the queued actions and focus requests.
  void RunRequests();
  // A control is going away: its ids die with it.
  void Forget(CControlUI* control);

  const Platform::AccessibleNode* Node(int id) override;
  bool RequestDefaultAction(int id) override;
  bool RequestFocus(int id) override;

 private:
  using Nodes = std::map<int, Platform::AccessibleNode>;
  // A control, or one item (index >= 0) of a drop-down list.
  using Target = std::pair<CControlUI*, int>;

  void RebuildIfChanged();
  Nodes Build();
  int IdOf(const Target& target);
  // The control behind an id, when it is still in this window's tree.
  const Target* TargetOf(int id) const;
  void Report(const Nodes& before, const Nodes& after);

  CWindowHostUI& host_;
  bool dialog_ = false;
  std::wstring title_;
  EventSink sink_;
  std::function<void()> waker_;

  bool changed_ = true;
  Nodes current_;
  Nodes reported_;
  bool everReported_ = false;
  std::map<Target, int> ids_;
  std::map<int, Target> targets_;
  int nextId_ = 1;
  std::vector<std::pair<int, bool>> requests_;  // id, true: default action / false: focus
};

}  // namespace SkinUI
