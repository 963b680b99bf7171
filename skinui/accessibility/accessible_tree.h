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
#include <string>
#include <utility>
#include <vector>

#include "platform/accessibility.h"

namespace SkinUI {

class CControlUI;
class CWindowHostUI;

// What the tree needs from its window.
class IAccessibleTreeOwner {
 public:
  virtual ~IAccessibleTreeOwner() = default;
  virtual void OnAccessibleEvent(const Platform::AccessibleEvent& event) = 0;
  // A request was queued: the window arranges a RunRequests call.
  virtual void WakeForRequests() = 0;
};

class CAccessibleTree final : public Platform::IAccessibleSource {
 public:
  explicit CAccessibleTree(CWindowHostUI& host) : host_(host) {}
  CAccessibleTree(const CAccessibleTree&) = delete;
  CAccessibleTree& operator=(const CAccessibleTree&) = delete;

  // The window node: dialog or window, and the title used when the
  // caption band shows no text of its own.
  void SetWindow(bool dialog, const std::wstring& title);
  void SetOwner(IAccessibleTreeOwner* owner) { owner_ = owner; }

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
  // The window's node first. A window has a few dozen nodes: plain lists
  // and linear searches keep this small.
  using Nodes = std::vector<Platform::AccessibleNode>;
  // A control, or one item (index >= 0) of a drop-down list, and its id.
  struct Target {
    CControlUI* control;
    int item;
    int id;
  };

  void RebuildIfChanged();
  Nodes Build();
  int IdOf(CControlUI* control, int item);
  // The control behind an id, when it is still in this window's tree.
  const Target* TargetOf(int id) const;
  static const Platform::AccessibleNode* Find(const Nodes& nodes, int id);
  // Where a node that is not the window stands among its parent's children.
  static int IndexAmongSiblings(const Nodes& nodes, const Platform::AccessibleNode& node);
  void Report(const Nodes& before, const Nodes& after);
  void Send(Platform::AccessibleEventKind kind, int id, int parent = -1, int index = -1, uint32_t changed = 0);
  bool Queue(int id, bool isAction);

  CWindowHostUI& host_;
  bool dialog_ = false;
  std::wstring title_;
  IAccessibleTreeOwner* owner_ = nullptr;

  bool changed_ = true;
  Nodes current_;
  Nodes reported_;
  std::vector<Target> targets_;
  int nextId_ = 1;
  std::vector<std::pair<int, bool>> requests_;  // id, true: default action / false: focus
};

}  // namespace SkinUI
