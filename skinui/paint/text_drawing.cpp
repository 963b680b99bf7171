// Text in a control's colour: the lines laid out under the label style
// flags, each rasterised once by the text engine (kept in a small cache,
// since windows repaint the same texts over and over) and blended as
// coverage, clipped to the text rectangle.
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

#include "skinui/paint/painter.h"
#include "skinui/paint/text_layout.h"
#include "skinui/window_host.h"

namespace SkinUI {
namespace {

class LineBitmapCache {
 public:
  static LineBitmapCache& Instance() {
    static LineBitmapCache cache;
    return cache;
  }

  // The rendered line; stays valid until the cache is flushed, which only
  // happens inside this call.
  std::shared_ptr<const Platform::TextBitmap> Get(const Platform::FontSpec& font, const std::wstring& text) {
    const Key key{font.face, font.size, font.bold, font.underline, font.italic, text};
    std::lock_guard<std::mutex> guard(lock_);
    auto it = lines_.find(key);
    if (it != lines_.end()) return it->second;
    if (lines_.size() >= kMaxLines) lines_.clear();
    auto bitmap = std::make_shared<const Platform::TextBitmap>(Platform::RenderTextLine(font, text));
    lines_.emplace(key, bitmap);
    return bitmap;
  }

 private:
  static constexpr size_t kMaxLines = 512;
  using Key = std::tuple<std::wstring, int, bool, bool, bool, std::wstring>;
  std::mutex lock_;
  std::map<Key, std::shared_ptr<const Platform::TextBitmap>> lines_;
};

}  // namespace

void CPainter::DrawText(const SkinRect& rect, const std::wstring& text, const Platform::FontSpec& font, uint32_t rgb,
                        unsigned style) {
  if (text.empty() || rect.IsEmpty() || !rect.Intersects(area_)) return;
  const Platform::FontSpec scaled = ScaledFont(font);
  const SkinRect box = ToPixels(rect);
  const TextLayout layout = LayoutText(scaled, text, box, style);
  canvas_.PushClip(box);
  // High contrast: the system's text colour on a plate of its background
  // colour, whatever the skin's picture behind is.
  const Platform::HighContrastColors* contrast = host_ ? host_->HighContrast() : nullptr;
  if (contrast) rgb = contrast->text;
  for (const TextLineBox& line : layout.lines) {
    if (line.text.empty()) continue;
    const auto bitmap = LineBitmapCache::Instance().Get(scaled, line.text);
    if (contrast) {
      const int margin = ToPixels(2);
      canvas_.FillRect(SkinRect{line.x - margin, line.y - margin, line.x + bitmap->width + margin,
                                line.y + bitmap->height + margin},
                       contrast->background | 0xFF000000u);
    }
    canvas_.DrawCoverage(line.x, line.y, bitmap->coverage.data(), bitmap->width, bitmap->height, bitmap->width, rgb);
  }
  canvas_.PopClip();
}

}  // namespace SkinUI
