#include "skinui/paint/canvas.h"

#include <algorithm>

namespace SkinUI {

void CCanvas::Resize(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  pixels_.assign(static_cast<size_t>(width_) * height_, 0);
}

void CCanvas::Clear(uint32_t premultipliedColor) { std::fill(pixels_.begin(), pixels_.end(), premultipliedColor); }

}  // namespace SkinUI
