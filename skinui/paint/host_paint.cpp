// Painting of a host's control tree into its canvas.
#include "skinui/controls/control.h"
#include "skinui/paint/canvas.h"
#include "skinui/paint/painter.h"
#include "skinui/paint/scaled_image_cache.h"
#include "skinui/window_host.h"

namespace SkinUI {

void CWindowHostUI::Paint(CCanvas& canvas, const SkinRect& dirty, double scale) {
  if (!root_) return;
  LayoutIfNeeded();
  CPainter painter(canvas, this, dirty, scale);
  // What the tree leaves unpainted stays transparent.
  canvas.SetRect(canvas.ClipBox(), 0);
  root_->DoPaint(painter, dirty);
  PaintFocusRing(painter);
}

// Over everything else, so no neighbour hides it: a rounded frame just
// outside the focused control, in the skin's accent colour (the system's
// highlight in high contrast).
void CWindowHostUI::PaintFocusRing(CPainter& painter) {
  CControlUI* focus = GetFocus();
  if (!focusCues_ || !focus || !focus->IsVisible() || focus->GetManager() != this) return;
  const uint32_t color = highContrast_ ? (highContrastColors_.highlight | 0xFF000000u) : kFocusRingColor;
  painter.DrawBorder(FocusRingRect(focus->GetPos()), SkinRect{2, 2, 2, 2}, color, SkinSize{6, 6});
}

CScaledImageCache& CWindowHostUI::ScaledImages() {
  if (!scaledImages_) scaledImages_ = std::make_shared<CScaledImageCache>();
  return *scaledImages_;
}

}  // namespace SkinUI
