/*
 * Keeps a float RGBA image with straight alpha and draws every shape one way: each call turns its
 * shape into an inside-test, and Fill samples that test 16 times per pixel and blends by the hit
 * fraction. Output converts the floats to 8-bit RGBA for stb_image_write, whose deflate step goes
 * through zlib in DeflateForPng at the level the writer sets just before each call.
 */
#include "tools/skin-art/art_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <zlib.h>

#include <cstdlib>

#include "platform/text_engine.h"

namespace {

// The PNG writer's deflate step, done by zlib at the level asked for. Level
// 0 stores the filtered rows as they are: the skin archive compresses its
// PNGs together with LZMA, which finds far more in raw rows (and across the
// animation's similar frames) than in rows deflated one file at a time.
unsigned char* DeflateForPng(const unsigned char* data, int length, int* outLength, int level) {
  // compressBound is zlib's worst case for this input, so compress2 cannot run out of room in the
  // buffer.
  uLongf size = compressBound(static_cast<uLong>(length));
  auto* out = static_cast<unsigned char*>(std::malloc(size));  // the writer frees it with free()
  if (out == nullptr) return nullptr;
  // Returning null on any failure makes stb's PNG encoder give up instead of writing a broken
  // file.
  if (compress2(out, &size, data, static_cast<uLong>(length), level) != Z_OK) {
    std::free(out);
    return nullptr;
  }
  *outLength = static_cast<int>(size);
  return out;
}

}  // namespace

// These defines must come before the include: they route stb's deflate through DeflateForPng and
// keep stb's functions local to this file.
#define STBIW_ZLIB_COMPRESS DeflateForPng
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace SkinArt {
namespace {

// Four by four sample points per pixel, so coverage comes in steps of 1/16.
constexpr int kSamples = 4;

// Signed distance to a rounded rectangle, negative inside and positive outside: for the box 0,0 to
// 10,10 with radius 2, the centre gives -5, while the corner point (0,0) gives hypot(2,2) - 2,
// about 0.83, so the rounded-off corner is outside.
float RoundRectDistance(float x, float y, float left, float top, float right, float bottom, float radius) {
  const float cx = (left + right) / 2, cy = (top + bottom) / 2;
  const float hx = (right - left) / 2 - radius, hy = (bottom - top) / 2 - radius;
  const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
  const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

}  // namespace

// Unpacks 0xRRGGBB into channels from 0 to 1, with alpha given separately: 0x336699 becomes 0.2,
// 0.4, 0.6.
Color Rgb(uint32_t rgb, float alpha) {
  return Color{((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
}

// Straight interpolation of all four channels; t is not clamped here.
Color Mix(const Color& a, const Color& b, float t) {
  return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Canvas::Canvas(int width, int height) : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, Color{0, 0, 0, 0}) {}

// Pixels outside the canvas are ignored, so shapes may run past the edges and are simply clipped.
void Canvas::Blend(int x, int y, const Color& color, float coverage) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
  Color& d = pixels_[static_cast<size_t>(y) * width_ + x];
  const float sa = std::clamp(color.a * coverage, 0.0f, 1.0f);
  const float oa = sa + d.a * (1 - sa);
  if (oa <= 0) return;
  // Source-over with straight alpha, divided by the new alpha: on a transparent pixel, an opaque
  // colour at coverage 0.5 gives alpha 0.5 and keeps the colour's own RGB rather than a darkened
  // one.
  d.r = (color.r * sa + d.r * d.a * (1 - sa)) / oa;
  d.g = (color.g * sa + d.g * d.a * (1 - sa)) / oa;
  d.b = (color.b * sa + d.b * d.a * (1 - sa)) / oa;
  d.a = oa;
}

void Canvas::Fill(const std::function<bool(float, float)>& inside, const std::function<Color(float, float)>& color) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          // Samples sit at 0.125, 0.375, 0.625 and 0.875 within the pixel; a shape hitting 6 of
          // the 16 blends with coverage 0.375.
          if (inside(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples)) ++hits;
        }
      }
      if (hits) Blend(x, y, color(x + 0.5f, y + 0.5f), static_cast<float>(hits) / (kSamples * kSamples));
    }
  }
}

void Canvas::Fill(const std::function<bool(float, float)>& inside, const Color& color) {
  Fill(inside, [&color](float, float) { return color; });
}

void Canvas::FillRoundRect(float left, float top, float right, float bottom, float radius, const Color& color) {
  Fill([=](float x, float y) { return RoundRectDistance(x, y, left, top, right, bottom, radius) <= 0; }, color);
}

void Canvas::FillRoundRectGradient(float left, float top, float right, float bottom, float radius, const Color& a,
                                   const Color& b) {
  Fill([=](float x, float y) { return RoundRectDistance(x, y, left, top, right, bottom, radius) <= 0; },
       [=](float, float y) { return Mix(a, b, std::clamp((y - top) / std::max(1.0f, bottom - top), 0.0f, 1.0f)); });
}

void Canvas::StrokeRoundRect(float left, float top, float right, float bottom, float radius, float width,
                             const Color& color) {
  Fill([=](float x, float y) {
    const float d = RoundRectDistance(x, y, left, top, right, bottom, radius);
    // The band lies inside the outline, so the stroke never grows the rectangle outwards.
    return d <= 0 && d > -width;
  }, color);
}

void Canvas::FillCircle(float cx, float cy, float radius, const Color& color) {
  Fill([=](float x, float y) { return std::hypot(x - cx, y - cy) <= radius; }, color);
}

void Canvas::StrokeLine(float x0, float y0, float x1, float y1, float width, const Color& color) {
  const float dx = x1 - x0, dy = y1 - y0;
  const float length2 = std::max(1e-6f, dx * dx + dy * dy);
  Fill([=](float x, float y) {
    // Projects the point onto the segment and clamps to its ends, giving round caps; a zero-length
    // segment, kept from dividing by zero by the 1e-6 floor, draws a dot of diameter `width`.
    const float t = std::clamp(((x - x0) * dx + (y - y0) * dy) / length2, 0.0f, 1.0f);
    return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= width / 2;
  }, color);
}

void Canvas::StrokeArc(float cx, float cy, float radius, float width, float startDeg, float sweepDeg,
                       const Color& color) {
  const float pi = 3.14159265f;
  Fill([=](float x, float y) {
    const float r = std::hypot(x - cx, y - cy);
    if (std::fabs(r - radius) > width / 2) return false;
    // Angles are in degrees with y pointing down, so they grow clockwise on screen; after wrapping
    // into 0 to 360, a sweep of 360 covers the whole ring.
    float angle = std::atan2(y - cy, x - cx) * 180 / pi - startDeg;
    while (angle < 0) angle += 360;
    while (angle >= 360) angle -= 360;
    return angle <= sweepDeg;
  }, color);
}

void Canvas::Text(const std::wstring& text, int size, bool bold, float cx, float cy, const Color& color) {
  const Platform::FontSpec font{L"微软雅黑", size, bold, false, false};
  const Platform::TextBitmap bitmap = Platform::RenderTextLine(font, text);
  // The bitmap is placed on whole pixels, so text is never positioned at fractions of a pixel.
  const int left = static_cast<int>(std::lround(cx - bitmap.width / 2.0f));
  const int top = static_cast<int>(std::lround(cy - bitmap.height / 2.0f));
  for (int y = 0; y < bitmap.height; ++y) {
    for (int x = 0; x < bitmap.width; ++x) {
      const uint8_t coverage = bitmap.coverage[static_cast<size_t>(y) * bitmap.width + x];
      if (coverage) Blend(left + x, top + y, color, coverage / 255.0f);
    }
  }
}

std::vector<uint8_t> Canvas::Rgba() const {
  std::vector<uint8_t> rgba(pixels_.size() * 4);
  for (size_t i = 0; i < pixels_.size(); ++i) {
    const Color& c = pixels_[i];
    rgba[i * 4 + 0] = static_cast<uint8_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
    rgba[i * 4 + 1] = static_cast<uint8_t>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
    rgba[i * 4 + 2] = static_cast<uint8_t>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
    rgba[i * 4 + 3] = static_cast<uint8_t>(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255));
  }
  return rgba;
}

bool Canvas::WritePng(const std::string& path) const {
  const std::vector<uint8_t> rgba = Rgba();
  // The level is a global of stb and WriteIco sets it to 9, so each writer sets its own just
  // before writing.
  stbi_write_png_compression_level = 0;  // for the skin archive: see DeflateForPng
  return stbi_write_png(path.c_str(), width_, height_, 4, rgba.data(), width_ * 4) != 0;
}

namespace {

void AppendPng(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  // Little-endian, lowest byte first: 22 in 4 bytes becomes 22, 0, 0, 0.
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

bool Canvas::WriteIco(const std::string& path) const {
  // An icon entry stores each size in one byte, where 0 means 256, so larger canvases cannot be
  // described.
  if (width_ > 256 || height_ > 256) return false;
  const std::vector<uint8_t> rgba = Rgba();
  std::vector<uint8_t> png;
  stbi_write_png_compression_level = 9;  // the icon is stored in the program as it is
  if (!stbi_write_png_to_func(AppendPng, &png, width_, height_, 4, rgba.data(), width_ * 4)) return false;
  std::vector<uint8_t> ico;
  PutLe(ico, 0, 2);  // reserved
  PutLe(ico, 1, 2);  // an icon
  PutLe(ico, 1, 2);  // one image
  PutLe(ico, static_cast<uint32_t>(width_ & 0xFF), 1);  // 256 is written as 0
  PutLe(ico, static_cast<uint32_t>(height_ & 0xFF), 1);
  PutLe(ico, 0, 1);   // no palette
  PutLe(ico, 0, 1);   // reserved
  PutLe(ico, 1, 2);   // planes
  PutLe(ico, 32, 2);  // bits per pixel
  PutLe(ico, static_cast<uint32_t>(png.size()), 4);
  // 6 header bytes plus one 16-byte directory entry put the image at offset 22.
  PutLe(ico, 6 + 16, 4);  // the image follows this one entry
  ico.insert(ico.end(), png.begin(), png.end());
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(ico.data(), 1, ico.size(), file) == ico.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace SkinArt
