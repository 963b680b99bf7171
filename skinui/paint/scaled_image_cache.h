// CScaledImageCache: image parts resampled to a destination size once and
// kept, so that a window painted at a scale other than 1 blits its images
// instead of filtering them on every repaint. One per window host (the
// images it keys on live as long as the host or longer).
// Limits: parts larger than 4096 x 4096 pixels are not cached; past 64 MiB
// the cache starts over.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "skinui/geometry.h"
#include "skinui/paint/canvas.h"
#include "skinui/skin_image.h"

namespace SkinUI {

class CScaledImageCache {
 public:
  // `source` of `image` stretched bilinearly to width x height; an empty
  // view when the size is too large to keep. Valid until the next call.
  BitmapView Get(const SkinImage& image, const SkinRect& source, int width, int height);
  size_t Bytes() const { return bytes_; }

 private:
  using Key = std::tuple<const SkinImage*, int, int, int, int, int, int>;
  std::map<Key, CCanvas> entries_;
  size_t bytes_ = 0;
};

}  // namespace SkinUI
