/*
 * Draws a drop shadow for an owner window in a separate overlay window and keeps it in step with
 * the owner. A process-wide map from owner handle to shadow lets the owner's message pipeline
 * reach the right instance through the static OnOwnerMessage. Initialize must succeed first;
 * otherwise Create does nothing. Status bits record whether the shadow is enabled, shown and
 * whether its owner is shown. Update recomputes the bitmap from the scaled parameters or the image
 * and places it by Placement.
 */
#include "skinui/window/window_shadow.h"

#include <cmath>
#include <map>

#include "platform/window_messages.h"

namespace SkinUI {
namespace {

using namespace Platform;

// The first flag makes Initialize run once; the second holds its result, which Create checks.
bool gInitializeCalled = false;
bool gInitialized = false;

// One shadow per owner: a later Create for the same owner replaces the entry.
std::map<WindowHandle, CWindowShadow*>& Owners() {
  static std::map<WindowHandle, CWindowShadow*> owners;
  return owners;
}

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

}  // namespace

bool CWindowShadow::Initialize() {
  if (gInitializeCalled) return false;
  gInitializeCalled = true;
  gInitialized = CanShowOverlayWindows();
  return gInitialized;
}

bool CWindowShadow::IsInitialized() { return gInitialized; }

void CWindowShadow::ResetForTests() { gInitializeCalled = gInitialized = false; }

CWindowShadow::~CWindowShadow() {
  auto it = Owners().find(owner_);
  // The entry is erased only if it still points to this object, since another shadow may have
  // taken the owner.
  if (it != Owners().end() && it->second == this) Owners().erase(it);
  if (shadow_) DestroyOverlayWindow(shadow_);
}

void CWindowShadow::Create(WindowHandle owner) {
  // A repeated Create discards the earlier overlay before making a new one.
  if (!gInitialized || !IsWindow(owner)) return;
  if (shadow_) DestroyOverlayWindow(shadow_);
  owner_ = owner;
  Owners()[owner] = this;
  shadow_ = CreateOverlayWindow(owner);
  if (!shadow_) return;
  // A hidden owner leaves the shadow enabled but unshown. A maximised or disabled owner is marked
  // visible without the shadow being shown.
  if (!IsWindowVisible(owner)) {
    status_ = kEnabled;
  } else if (IsMaximized(owner) || !IsWindowEnabled(owner)) {
    status_ = kEnabled | kOwnerVisible;
  } else {
    status_ = kEnabled | kVisible | kOwnerVisible;
    ShowOverlayWindow(shadow_, true);
    Update();
  }
}

bool CWindowShadow::SetSize(int size) {
  // The limits are in skin units; Update scales them to pixels.
  if (!InRange(size, -20, 20)) return false;
  params_.size = size;
  RefreshIfVisible();
  return true;
}

bool CWindowShadow::SetSharpness(int sharpness) {
  if (!InRange(sharpness, 0, 20)) return false;
  params_.sharpness = sharpness;
  RefreshIfVisible();
  return true;
}

bool CWindowShadow::SetDarkness(int darkness) {
  if (!InRange(darkness, 0, 255)) return false;
  params_.darkness = darkness;
  RefreshIfVisible();
  return true;
}

bool CWindowShadow::SetPosition(int x, int y) {
  if (!InRange(x, -20, 20) || !InRange(y, -20, 20)) return false;
  params_.offsetX = x;
  params_.offsetY = y;
  RefreshIfVisible();
  return true;
}

bool CWindowShadow::SetColor(uint32_t colorRef) {
  // The high byte is dropped and only 24 colour bits are kept.
  params_.color = colorRef & 0x00FFFFFFu;
  RefreshIfVisible();
  return true;
}

bool CWindowShadow::SetImage(const std::wstring& name, const SkinRect& corner, const SkinRect& holeOffset) {
  SkinImagePtr image = LoadSkinImage(name, L"", 0);
  // On failure, any earlier image stays in use.
  if (!image) return false;
  image_ = std::move(image);
  imageCorner_ = corner;
  imageHole_ = holeOffset;
  RefreshIfVisible();
  return true;
}

void CWindowShadow::RefreshIfVisible() {
  if (status_ & kVisible) Update();
}

void CWindowShadow::OnOwnerMessage(WindowHandle owner, unsigned message, uintptr_t wParam, intptr_t lParam) {
  auto it = Owners().find(owner);
  if (it == Owners().end()) return;
  if (message == WM_NCDESTROY) {
    // Clearing owner_ means the destructor's lookup cannot match the handle once it is reused.
    it->second->owner_ = 0;
    Owners().erase(it);
    return;
  }
  it->second->HandleOwnerMessage(message, wParam, lParam);
}

void CWindowShadow::HandleOwnerMessage(unsigned message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case WM_DESTROY:
      if (shadow_) DestroyOverlayWindow(shadow_);
      shadow_ = 0;
      status_ = 0;
      break;
    case WM_MOVE:
      if (status_ & kVisible) {
        const PixelRect place = Placement();
        MoveOverlayWindow(shadow_, place.left, place.top);
      }
      break;
    case WM_SIZE: {
      if (!(status_ & kEnabled)) break;
      const int width = PointX(lParam), height = PointY(lParam);
      if (wParam == SIZE_MAXIMIZED || wParam == SIZE_MINIMIZED) {
        ShowOverlayWindow(shadow_, false);
        status_ &= ~kVisible;
      } else if (status_ & kOwnerVisible) {
        // A shrink is redrawn at once, while a grow is drawn on the next owner paint. For example,
        // going from 400x300 to 380x300 updates now, but going to 500x300 waits.
        if (width <= lastWidth_ && height <= lastHeight_) Update();
        else updatePending_ = true;
        if (!(status_ & kVisible)) {
          ShowOverlayWindow(shadow_, true);
          status_ |= kVisible;
        }
      }
      // The size is recorded even when the owner is maximised or minimised.
      lastWidth_ = width;
      lastHeight_ = height;
      break;
    }
    case WM_ACTIVATE:
    case WM_EXITSIZEMOVE:
      // Activation and the end of a move or resize redraw a shown shadow.
      RefreshIfVisible();
      break;
    case WM_PAINT:
      if (updatePending_) {
        Update();
        updatePending_ = false;
      }
      break;
    case WM_SHOWWINDOW:
      if (!(status_ & kEnabled)) break;
      if (!wParam) {
        ShowOverlayWindow(shadow_, false);
        status_ &= ~(kVisible | kOwnerVisible);
      } else if (!(status_ & kOwnerVisible)) {
        updatePending_ = true;
        ShowOverlayWindow(shadow_, true);
        status_ |= kVisible | kOwnerVisible;
      }
      break;
    default:
      break;
  }
}

PixelRect CWindowShadow::Placement() const {
  const PixelRect owner = GetWindowRect(owner_);
  const double scale = WindowScale();
  if (image_) {
    // With an image, the shadow is shifted up and left by the scaled image corner.
    const int left = owner.left - static_cast<int>(std::lround(imageCorner_.left * scale));
    const int top = owner.top - static_cast<int>(std::lround(imageCorner_.top * scale));
    return PixelRect{left, top, left + bitmap_.Width(), top + bitmap_.Height()};
  }
  const int size = static_cast<int>(std::lround(params_.size * scale));
  // With no image, the scaled offset is applied minus the scaled size. For example, size 4 and
  // offset 2 at scale 1.5 give left = owner.left + 3 - 6.
  const int left = owner.left + static_cast<int>(std::lround(params_.offsetX * scale)) - size;
  const int top = owner.top + static_cast<int>(std::lround(params_.offsetY * scale)) - size;
  return PixelRect{left, top, left + bitmap_.Width(), top + bitmap_.Height()};
}

void CWindowShadow::Update() {
  if (!shadow_) return;
  const PixelRect owner = GetWindowRect(owner_);
  const int width = owner.right - owner.left, height = owner.bottom - owner.top;
  const double scale = WindowScale();
  if (image_) {
    auto scaled = [scale](const SkinRect& r) {
      return SkinRect{static_cast<int>(std::lround(r.left * scale)), static_cast<int>(std::lround(r.top * scale)),
                      static_cast<int>(std::lround(r.right * scale)), static_cast<int>(std::lround(r.bottom * scale))};
    };
    bitmap_ = ComputeImageShadowBitmap(*image_, width, height, scaled(imageCorner_), scaled(imageHole_));
  } else {
    // The outline is the shape the window base gave the owner (its round corners).
    std::vector<RowSpan> rows(static_cast<size_t>(std::max(0, height)), RowSpan{0, width});
    const std::vector<ShapeSpan> shape = GetWindowShape(owner_);
    if (!shape.empty()) {
      // With a shape set, rows it does not cover are emptied, and spans outside the owner's height
      // are ignored.
      for (RowSpan& row : rows) row = RowSpan{0, 0};
      for (const ShapeSpan& span : shape) {
        if (span.y >= 0 && span.y < height) rows[static_cast<size_t>(span.y)] = RowSpan{span.left, span.right};
      }
    }
    ShadowParams params = params_;
    // Size, sharpness and offsets are scaled; darkness and colour are copied unchanged.
    params.size = static_cast<int>(std::lround(params_.size * scale));
    params.sharpness = static_cast<int>(std::lround(params_.sharpness * scale));
    params.offsetX = static_cast<int>(std::lround(params_.offsetX * scale));
    params.offsetY = static_cast<int>(std::lround(params_.offsetY * scale));
    bitmap_ = ComputeShadowBitmap(rows, width, params);
  }
  const PixelRect place = Placement();
  UpdateOverlayWindow(shadow_, bitmap_.Pixels(), bitmap_.Width(), bitmap_.Height(), place.left, place.top);
}

}  // namespace SkinUI
