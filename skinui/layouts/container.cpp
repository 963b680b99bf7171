/*
 * Implements the basic container: it owns its children through unique pointers in insertion order
 * and passes host, visibility, searches and tree walks down to them. Adding a child gives it this
 * container's host and visibility; removing one destroys it and asks for a new layout. SetPos lays
 * every visible child over the inner rectangle, which is the rect less the inset.
 */
#include "skinui/layouts/container.h"

#include <algorithm>

#include "skinui/attribute_values.h"
#include "skinui/window_host.h"

namespace SkinUI {

CContainerUI::~CContainerUI() {
  // Children go first, while this container is still whole.
  items_.clear();
}

void* CContainerUI::GetInterface(const std::wstring& name) {
  if (name == L"Container") return this;
  if (name == L"IContainer") return static_cast<IContainerUI*>(this);
  return CControlUI::GetInterface(name);
}

CControlUI* CContainerUI::GetItemAt(int index) const {
  // Negative and too-large indexes alike give null.
  if (index < 0 || index >= GetCount()) return nullptr;
  return items_[static_cast<size_t>(index)].get();
}

// -1 marks a control that is not a child; RemoveAt rejects it, so Remove of such a control returns
// false.
int CContainerUI::GetItemIndex(CControlUI* control) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].get() == control) return static_cast<int>(i);
  }
  return -1;
}

bool CContainerUI::Add(std::unique_ptr<CControlUI> control) { return AddAt(std::move(control), GetCount()); }

bool CContainerUI::AddAt(std::unique_ptr<CControlUI> control, int index) {
  // index may equal GetCount() to append; on refusal the by-value unique_ptr still destroys the
  // control.
  if (!control || index < 0 || index > GetCount()) return false;
  // A child handed in again is owned twice: keep the one owner there is.
  if (GetItemIndex(control.get()) >= 0) {
    (void)control.release();
    return false;
  }
  // Added to a live tree, the child is initialised like the rest of it.
  control->SetManager(host_, this, host_ != nullptr);
  // In a hidden container the child starts internally hidden, as SetVisible would leave it.
  if (IsVisible()) NeedUpdate();
  else control->SetInternVisible(false);
  items_.insert(items_.begin() + index, std::move(control));
  return true;
}

bool CContainerUI::Remove(CControlUI* control) { return RemoveAt(GetItemIndex(control)); }

bool CContainerUI::RemoveAt(int index) {
  if (index < 0 || index >= GetCount()) return false;
  // Erasing the unique_ptr destroys the child.
  items_.erase(items_.begin() + index);
  NeedUpdate();
  return true;
}

void CContainerUI::RemoveAll() {
  items_.clear();
  NeedUpdate();
}

SkinRect CContainerUI::InnerRect() const {
  return SkinRect{rect_.left + inset_.left, rect_.top + inset_.top, rect_.right - inset_.right,
                  rect_.bottom - inset_.bottom};
}

void CContainerUI::SetVisible(bool visible) {
  CControlUI::SetVisible(visible);
  // Children are told after the base call, so they read the updated IsVisible().
  for (auto& item : items_) item->SetInternVisible(IsVisible());
}

void CContainerUI::SetInternVisible(bool visible) {
  CControlUI::SetInternVisible(visible);
  for (auto& item : items_) item->SetInternVisible(IsVisible());
}

void CContainerUI::SetManager(CWindowHostUI* host, CControlUI* parent, bool init) {
  // Children receive the host before the container's own base call, each with this container as
  // its parent.
  for (auto& item : items_) item->SetManager(host, this, init);
  CControlUI::SetManager(host, parent, init);
}

CControlUI* CContainerUI::FindControl(const FindPredicate& match, SkinPoint point, unsigned flags) {
  if ((flags & UIFIND_VISIBLE) != 0 && !IsVisible()) return nullptr;
  if ((flags & UIFIND_ENABLED) != 0 && !IsEnabled()) return nullptr;
  if ((flags & UIFIND_HITTEST) != 0) {
    if (!rect_.Contains(point)) return nullptr;
    // With mousechild off, a hit on the container answers for the container itself and its
    // children are never searched.
    if (!mouseChild_) return CControlUI::FindControl(match, point, flags);
  }
  // Without ME_FIRST the container is tested after its children instead.
  if ((flags & UIFIND_ME_FIRST) != 0) {
    if (CControlUI* found = CControlUI::FindControl(match, point, flags)) return found;
  }
  const bool topFirst = (flags & UIFIND_TOP_FIRST) != 0;
  // A rect of 0,0,100,100 with an inset of 10 on each side gives an inner rect of 10,10,90,90: a
  // hit at 5,5 skips the children and falls back to the container.
  const bool childrenReachable = (flags & UIFIND_HITTEST) == 0 || InnerRect().Contains(point);
  const int count = childrenReachable ? GetCount() : 0;
  for (int i = 0; i < count; ++i) {
    // TOP_FIRST walks from the last added child back to the first.
    CControlUI* item = items_[static_cast<size_t>(topFirst ? count - 1 - i : i)].get();
    if (CControlUI* found = item->FindControl(match, point, flags)) return found;
  }
  if ((flags & UIFIND_ME_FIRST) == 0) return CControlUI::FindControl(match, point, flags);
  return nullptr;
}

void CContainerUI::ForEach(const std::function<void(CControlUI*, int)>& visit, int depth) {
  visit(this, depth);
  for (auto& item : items_) item->ForEach(visit, depth + 1);
}

void CContainerUI::SetPos(const SkinRect& rect, bool needInvalidate) {
  CControlUI::SetPos(rect, needInvalidate);
  // A plain container stacks every child over its whole inner rectangle.
  const SkinRect inner = InnerRect();
  for (auto& item : items_) {
    // Hidden children keep their last position.
    if (!item->IsVisible()) continue;
    if (item->IsFloat()) {
      item->SetFloatPos(inner);
    } else {
      // An inner rect of 10,10,90,90 with padding 2,3,4,5 gives the child 12,13,86,85.
      const SkinRect& padding = item->GetPadding();
      item->SetPos(SkinRect{inner.left + padding.left, inner.top + padding.top, inner.right - padding.right,
                            inner.bottom - padding.bottom},
                   false);
    }
  }
}

const ControlAttributes& CContainerUI::AttributeTable() {
  // Chained to the base control's table as its parent.
  static const ControlAttributeTable<CContainerUI> table(&CControlUI::AttributeTable(), {
      {L"inset",
       [](auto& c, auto& v) {
         c.inset_ = ParseRect(v);
         c.NeedUpdate();
       }},
      {L"childpadding",
       [](auto& c, auto& v) {
         c.childPadding_ = ParseInt(v);
         c.NeedUpdate();
       }},
      {L"childalign",
       [](auto& c, auto& v) {
         // Keywords are found anywhere in the value and later checks override earlier ones: "left
         // right" sets DT_RIGHT.
         if (v.find(L"left") != std::wstring::npos) c.childAlign_ = DT_LEFT;
         if (v.find(L"center") != std::wstring::npos) c.childAlign_ = DT_CENTER;
         if (v.find(L"right") != std::wstring::npos) c.childAlign_ = DT_RIGHT;
         c.NeedUpdate();
       }},
      {L"childvalign",
       [](auto& c, auto& v) {
         if (v.find(L"top") != std::wstring::npos) c.childVAlign_ = DT_TOP;
         if (v.find(L"vcenter") != std::wstring::npos) c.childVAlign_ = DT_VCENTER;
         // In the same way, "top bottom" gives DT_BOTTOM.
         if (v.find(L"bottom") != std::wstring::npos) c.childVAlign_ = DT_BOTTOM;
         c.NeedUpdate();
       }},
      {L"mousechild", [](auto& c, auto& v) { c.mouseChild_ = ParseBool(v); }},
      {L"vscrollbar", [](auto& c, auto& v) { c.vscrollbar_ = ParseBool(v); }},
      {L"hscrollbar", [](auto& c, auto& v) { c.hscrollbar_ = ParseBool(v); }},
      // No scroll bars in this framework build: their styles stay custom attributes.
      {L"vscrollbarstyle", [](auto& c, auto& v) { c.AddCustomAttribute(L"vscrollbarstyle", v); }},
      {L"hscrollbarstyle", [](auto& c, auto& v) { c.AddCustomAttribute(L"hscrollbarstyle", v); }},
  });
  return table;
}

}  // namespace SkinUI
