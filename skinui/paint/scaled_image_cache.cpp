/*
 * Keeps bilinear resamples of image parts in a map keyed by image address, source rectangle and
 * target size, each stored as its own canvas, and returns a view of the stored pixels.
 */
#include "skinui/paint/scaled_image_cache.h"

namespace SkinUI {
namespace {

constexpr int kMaxSide = 4096;
constexpr size_t kMaxBytes = size_t{64} << 20;

}  // namespace

BitmapView CScaledImageCache::Get(const SkinImage& image, const SkinRect& source, int width, int height) {
  // Sizes outside 1 to 4096 are never resampled, and the caller gets an empty view instead.
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return BitmapView{};
  const Key key{&image, source.left, source.top, source.right, source.bottom, width, height};
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    const size_t bytes = static_cast<size_t>(width) * height * sizeof(uint32_t);
    // Entries are never evicted one at a time: the whole map is dropped. A single 4096 x 4096 part
    // is exactly 64 MiB, so it still fits into an empty cache.
    if (bytes_ + bytes > kMaxBytes) {
      entries_.clear();
      bytes_ = 0;
    }
    CCanvas scaled(width, height);
    // Over transparent pixels the blend leaves the source exactly as filtered.
    scaled.DrawBitmap(SkinRect{0, 0, width, height},
                      BitmapView{image.pixels.data(), image.width, image.height, image.width}, source, 255,
                      StretchFilter::kBilinear);
    it = entries_.emplace(key, std::move(scaled)).first;
    bytes_ += bytes;
  }
  return BitmapView{it->second.Pixels(), width, height, width};
}

}  // namespace SkinUI
