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
}

CScaledImageCache& CWindowHostUI::ScaledImages() {
  if (!scaledImages_) scaledImages_ = std::make_shared<CScaledImageCache>();
  return *scaledImages_;
}

}  // namespace SkinUI
