// The software canvas every skinned window paints into: a 32-bit
// premultiplied-alpha BGRA bitmap (one uint32_t per pixel, 0xAARRGGBB in
// memory order B, G, R, A on little-endian machines), rows of Width()
// pixels, top row first. The window-system backend presents it; painting
// code draws into it. Limits: no sub-pixel positioning.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace SkinUI {

class CCanvas {
 public:
  CCanvas() = default;
  CCanvas(int width, int height) { Resize(width, height); }

  // Resizes and clears to transparent black.
  void Resize(int width, int height);
  void Clear(uint32_t premultipliedColor = 0);

  int Width() const { return width_; }
  int Height() const { return height_; }
  uint32_t* Pixels() { return pixels_.data(); }
  const uint32_t* Pixels() const { return pixels_.data(); }
  uint32_t PixelAt(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> pixels_;
};

}  // namespace SkinUI
