/*
 * Implements the base control. Property setters keep geometry valid and ask the host for a repaint
 * (Invalidate) or a re-layout (NeedParentUpdate). Attribute names are looked up in the class's
 * table, and unknown names are kept as custom attributes. Unhandled events bubble to the parent by
 * default. Visibility is two flags, the control's own and one set by an ancestor; IsVisible needs
 * both, and losing visibility drops focus. An optional cover control follows its owner's host,
 * position and visibility. host_ and parent_ come from SetManager, and each host call is guarded
 * by a null check.
 */
#include "skinui/controls/control.h"

#include <algorithm>

#include "skinui/attribute_values.h"
#include "skinui/window_host.h"

namespace SkinUI {

CControlUI::CControlUI() = default;

// The cover is destroyed before this control reports itself to the host.
CControlUI::~CControlUI() {
  cover_.reset();
  // The host must not keep pointers to a control that is gone (focus,
  // hover, timers, option groups).
  if (host_) host_->ReapObjects(this);
}

void* CControlUI::GetInterface(const std::wstring& name) {
  if (name == L"Control") return this;
  return nullptr;
}

void CControlUI::SetText(const std::wstring& text) {
  if (text_ == text) return;
  text_ = text;
  Invalidate();
}

const std::wstring& CControlUI::GetVirtualWnd() const {
  // Walks up the parents until one has its own value; a root without one returns its own empty
  // string.
  if (!virtualWnd_.empty() || !parent_) return virtualWnd_;
  return parent_->GetVirtualWnd();
}

void CControlUI::SetVisible(bool visible) {
  // Compares only the control's own flag. wasVisible holds the combined state, so a re-layout is
  // requested only when the effective visibility changes; showing a control whose ancestor is
  // hidden requests none.
  if (visible_ == visible) return;
  const bool wasVisible = IsVisible();
  visible_ = visible;
  // Hiding the focused control clears the host's focus.
  if (focused_ && !visible_ && host_) host_->SetFocus(nullptr, false);
  if (IsVisible() != wasVisible) NeedParentUpdate();
  if (cover_) cover_->SetInternVisible(IsVisible());
}

void CControlUI::SetInternVisible(bool visible) {
  // Unlike SetVisible, this stores the value without comparing and requests no re-layout; the
  // cover gets the combined visibility.
  internVisible_ = visible;
  if (!visible && focused_ && host_) host_->SetFocus(nullptr, false);
  if (cover_) cover_->SetInternVisible(IsVisible());
}

void CControlUI::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Invalidate();
}

void CControlUI::SetFocus() {
  if (host_) host_->SetFocus(this);
}

void CControlUI::SetPos(const SkinRect& rect, bool needInvalidate) {
  SkinRect fixed = rect;
  // Right before left or bottom above top collapses the rectangle to zero width or height at its
  // left or top edge.
  if (fixed.right < fixed.left) fixed.right = fixed.left;
  if (fixed.bottom < fixed.top) fixed.bottom = fixed.top;
  // Repaints the old area before the move and the new one after it, so both the vacated area and
  // the newly covered area are redrawn.
  if (needInvalidate && fixed != rect_) Invalidate();
  rect_ = fixed;
  // Setting a position counts as layout, so the pending-update flag is cleared.
  updateNeeded_ = false;
  if (needInvalidate) Invalidate();
  // A hidden cover is not moved here; SetCover places it when it is attached.
  if (cover_ && cover_->IsVisible()) cover_->SetPos(rect_, false);
}

void CControlUI::SetFixedWidth(int cx) {
  // Negative widths are ignored and the previous value is kept.
  if (cx < 0) return;
  fixedSize_.cx = cx;
  NeedParentUpdate();
}

void CControlUI::SetFixedHeight(int cy) {
  if (cy < 0) return;
  fixedSize_.cy = cy;
  NeedParentUpdate();
}

void CControlUI::SetPadding(const SkinRect& padding) {
  padding_ = padding;
  NeedParentUpdate();
}

SkinSize CControlUI::EstimateSize(SkinSize /*available*/) { return fixedSize_; }

void CControlUI::SetFloatPos(const SkinRect& parentInner) {
  const int width = parentInner.Width();
  const int height = parentInner.Height();
  SkinRect rect;
  if (floatRelative_) {
    // Each edge is the inner size times its fraction, truncated: with inner left 10, width 200 and
    // fractions 0.25 and 0.75 for left and right, left is 60 and right is 160.
    rect.left = parentInner.left + static_cast<int>(width * floatFractions_[0]);
    rect.top = parentInner.top + static_cast<int>(height * floatFractions_[1]);
    rect.right = parentInner.left + static_cast<int>(width * floatFractions_[2]);
    rect.bottom = parentInner.top + static_cast<int>(height * floatFractions_[3]);
  } else {
    // Otherwise the control sits at its fixed offset with its estimated size, which is the fixed
    // size unless a subclass overrides EstimateSize.
    const SkinSize size = EstimateSize(SkinSize{width, height});
    rect.left = parentInner.left + fixedXY_.cx;
    rect.top = parentInner.top + fixedXY_.cy;
    rect.right = rect.left + size.cx;
    rect.bottom = rect.top + size.cy;
  }
  SetPos(rect, false);
}

void CControlUI::SetBkColor(uint32_t color) {
  bkColor_ = color;
  Invalidate();
}

void CControlUI::SetBkImage(const std::wstring& image) {
  // An identical non-empty source is not parsed again; an empty value is always parsed, which
  // clears the image.
  if (bkImage_.source == image && !image.empty()) return;
  bkImage_ = ParseImageString(image);
  Invalidate();
}

void CControlUI::SetForeImage(const std::wstring& image) {
  foreImage_ = ParseImageString(image);
  Invalidate();
}

const ControlAttributes& CControlUI::AttributeTable() {
  // The null parent makes this the root table that other classes' tables build on.
  static const ControlAttributeTable<CControlUI> table(nullptr, {
      {L"pos",
       [](auto& c, auto& v) {
         // "10,20,110,50" gives the offset 10,20 used by non-relative floating, width 100 and
         // height 30; a negative size is rejected by the fixed-size setters.
         const SkinRect pos = ParseRect(v);
         c.fixedXY_ = SkinSize{pos.left, pos.top};
         c.SetFixedWidth(pos.right - pos.left);
         c.SetFixedHeight(pos.bottom - pos.top);
       }},
      {L"padding", [](auto& c, auto& v) { c.SetPadding(ParseRect(v)); }},
      {L"bkcolor", [](auto& c, auto& v) { c.SetBkColor(ParseColor(v)); }},
      {L"bkcolor1", [](auto& c, auto& v) { c.SetBkColor(ParseColor(v)); }},
      {L"bkcolor2", [](auto& c, auto& v) { c.bkColor2_ = ParseColor(v); }},
      {L"bkcolor3", [](auto& c, auto& v) { c.bkColor3_ = ParseColor(v); }},
      {L"bordercolor", [](auto& c, auto& v) { c.borderColor_ = ParseColor(v); }},
      {L"focusbordercolor", [](auto& c, auto& v) { c.focusBorderColor_ = ParseColor(v); }},
      {L"colorhsl", [](auto& c, auto& v) { c.colorHsl_ = ParseBool(v); }},
      {L"bordersize", [](auto& c, auto& v) { c.borderSize_ = ParseRectOrUniform(v); }},
      {L"borderstyle", [](auto& c, auto& v) { c.borderStyle_ = ParseInt(v); }},
      {L"borderround", [](auto& c, auto& v) { c.borderRound_ = ParseSize(v); }},
      {L"bkimage", [](auto& c, auto& v) { c.SetBkImage(v); }},
      {L"width", [](auto& c, auto& v) { c.SetFixedWidth(ParseInt(v)); }},
      {L"height", [](auto& c, auto& v) { c.SetFixedHeight(ParseInt(v)); }},
      {L"minwidth", [](auto& c, auto& v) { c.minSize_.cx = std::max(0, ParseInt(v)); }},
      {L"minheight", [](auto& c, auto& v) { c.minSize_.cy = std::max(0, ParseInt(v)); }},
      {L"maxwidth", [](auto& c, auto& v) { c.maxSize_.cx = std::max(0, ParseInt(v)); }},
      {L"maxheight", [](auto& c, auto& v) { c.maxSize_.cy = std::max(0, ParseInt(v)); }},
      {L"name", [](auto& c, auto& v) { c.SetName(v); }},
      {L"text", [](auto& c, auto& v) { c.SetText(v); }},
      {L"tooltip", [](auto& c, auto& v) { c.tooltip_ = v; }},
      {L"userdata", [](auto& c, auto& v) { c.userData_ = v; }},
      {L"tag", [](auto& c, auto& v) { c.tag_ = static_cast<uintptr_t>(ParseInt(v)); }},
      {L"enabled", [](auto& c, auto& v) { c.SetEnabled(ParseBool(v)); }},
      {L"mouse", [](auto& c, auto& v) { c.mouseEnabled_ = ParseBool(v); }},
      {L"keyboard", [](auto& c, auto& v) { c.keyboardEnabled_ = ParseBool(v); }},
      {L"visible", [](auto& c, auto& v) { c.SetVisible(ParseBool(v)); }},
      {L"float",
       [](auto& c, auto& v) {
         // "true"/"false", or four fractions of the parent's size: left, top, right, bottom.
         c.floatRelative_ = v.find(L',') != std::wstring::npos;
         // A comma marks the fractions form; a plain boolean floats the control at its fixed
         // position.
         if (c.floatRelative_) ParseFractions(v, c.floatFractions_);
         // The fractions form always floats, whatever ParseBool makes of it.
         c.float_ = c.floatRelative_ || ParseBool(v);
         c.NeedParentUpdate();
       }},
      {L"shortcut", [](auto& c, auto& v) { c.shortcut_ = v.empty() ? 0 : v[0]; }},
      {L"menu", [](auto& c, auto& v) { c.menuUsed_ = ParseBool(v); }},
      {L"virtualwnd", [](auto& c, auto& v) { c.virtualWnd_ = v; }},
  });
  return table;
}

void CControlUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
  // Names the table rejects become custom attributes; a name that is already stored keeps its
  // first value.
  if (!GetAttributeTable().Apply(*this, name, value)) AddCustomAttribute(name, value);
}

void CControlUI::ApplyAttributeList(const std::wstring& list) {
  for (const auto& pair : ParseAttributeList(list)) SetAttribute(pair.first, pair.second);
}

const std::wstring* CControlUI::GetCustomAttribute(const std::wstring& name) const {
  // Linear search that ignores case in the name.
  for (const auto& attribute : customAttributes_) {
    if (EqualsNoCase(attribute.first, name)) return &attribute.second;
  }
  return nullptr;
}

void CControlUI::AddCustomAttribute(const std::wstring& name, const std::wstring& value) {
  if (GetCustomAttribute(name)) return;
  customAttributes_.emplace_back(name, value);
}

void CControlUI::SetManager(CWindowHostUI* host, CControlUI* parent, bool init) {
  // The cover gets this control as its parent and the same init flag before this control's own
  // fields change.
  if (cover_) cover_->SetManager(host, this, init);
  host_ = host;
  parent_ = parent;
  // On init, takes the parent's effective visibility; DoInit runs only when there is a host.
  if (init && parent_) SetInternVisible(parent_->IsVisible());
  if (init && host_) DoInit();
}

CControlUI* CControlUI::FindControl(const FindPredicate& match, SkinPoint point, unsigned flags) {
  // Filters are checked in order, and a hit test also needs mouse input enabled. The base has no
  // children, so only the control itself can match.
  if ((flags & UIFIND_VISIBLE) != 0 && !IsVisible()) return nullptr;
  if ((flags & UIFIND_ENABLED) != 0 && !IsEnabled()) return nullptr;
  if ((flags & UIFIND_HITTEST) != 0 && (!mouseEnabled_ || !rect_.Contains(point))) return nullptr;
  return match(this) ? this : nullptr;
}

void CControlUI::ForEach(const std::function<void(CControlUI*, int)>& visit, int depth) { visit(this, depth); }

void CControlUI::SetCover(std::unique_ptr<CControlUI> cover) {
  cover_ = std::move(cover);
  if (cover_) {
    // Attached without init, so the cover's DoInit is not run here.
    cover_->SetManager(host_, this, false);
    cover_->SetPos(rect_, false);
  }
}

void CControlUI::Event(TEventUI& event) { DoEvent(event); }

void CControlUI::DoEvent(TEventUI& event) {
  // Cursor, focus, timer and handled context-menu events stop here; anything else, including an
  // unused context menu, bubbles to the parent and is dropped at the root.
  switch (event.Type) {
    case UIEVENT_SETCURSOR:
      if (host_) host_->SetCursorShape(CursorShape::kArrow);
      return;
    case UIEVENT_SETFOCUS:
      focused_ = true;
      Invalidate();
      return;
    case UIEVENT_KILLFOCUS:
      focused_ = false;
      Invalidate();
      return;
    case UIEVENT_TIMER:
      if (host_) host_->SendNotify(this, L"timer", event.wParam, event.lParam);
      return;
    case UIEVENT_CONTEXTMENU:
      if (menuUsed_) {
        if (host_) host_->SendNotify(this, L"menu", event.wParam, event.lParam);
        return;
      }
      break;
    default:
      break;
  }
  if (parent_) parent_->DoEvent(event);
}

// Subclasses call this first and stop when it returns false.
bool CControlUI::Activate() { return IsVisible() && IsEnabled(); }

void CControlUI::Invalidate() {
  // A hidden control requests no repaint.
  if (host_ && IsVisible()) host_->Invalidate(rect_);
}

void CControlUI::NeedUpdate() {
  // A hidden control neither marks itself nor asks the host for layout.
  if (!IsVisible()) return;
  updateNeeded_ = true;
  Invalidate();
  if (host_) host_->NeedUpdate();
}

// The parent is laid out again because this control's size or visibility affects its siblings; a
// root lays out itself. The host is asked in both cases, even when the parent is hidden and skips
// its own request.
void CControlUI::NeedParentUpdate() {
  if (parent_) {
    parent_->NeedUpdate();
    parent_->Invalidate();
  } else {
    NeedUpdate();
  }
  if (host_) host_->NeedUpdate();
}

}  // namespace SkinUI
