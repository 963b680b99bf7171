/*
 * Converts the canvas's premultiplied ARGB pixels into straight RGBA bytes and hands them to
 * stb_image_write, which streams the PNG out through Append into one growing vector.
 */
#include "skinui/paint/png_encoder.h"

#include <algorithm>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace SkinUI {
namespace {

// stb_image_write calls this for each chunk of output, and the chunks are appended in call order.
void Append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

uint8_t Unpremultiply(uint32_t channel, uint32_t alpha) {
  // Rounds to nearest and caps at 255: channel 64 at alpha 128 gives (16320+64)/128 = 128. Fully
  // transparent pixels come out black.
  return static_cast<uint8_t>(alpha == 0 ? 0 : std::min<uint32_t>(255, (channel * 255 + alpha / 2) / alpha));
}

}  // namespace

std::vector<uint8_t> EncodeCanvasPng(const CCanvas& canvas) {
  std::vector<uint8_t> out;
  if (canvas.Width() <= 0 || canvas.Height() <= 0) return out;
  // The sizes are multiplied as size_t so that large canvases do not overflow int.
  std::vector<uint8_t> rgba(static_cast<size_t>(canvas.Width()) * canvas.Height() * 4);
  const uint32_t* pixels = canvas.Pixels();
  for (size_t i = 0; i < static_cast<size_t>(canvas.Width()) * canvas.Height(); ++i) {
    const uint32_t p = pixels[i];
    const uint32_t a = p >> 24;
    rgba[i * 4 + 0] = Unpremultiply((p >> 16) & 0xFF, a);
    rgba[i * 4 + 1] = Unpremultiply((p >> 8) & 0xFF, a);
    rgba[i * 4 + 2] = Unpremultiply(p & 0xFF, a);
    rgba[i * 4 + 3] = static_cast<uint8_t>(a);
  }
  // This is the highest zlib level, and the setting is a global of the statically included writer.
  stbi_write_png_compression_level = 9;
  if (!stbi_write_png_to_func(Append, &out, canvas.Width(), canvas.Height(), 4, rgba.data(), canvas.Width() * 4)) {
    out.clear();
  }
  return out;
}

}  // namespace SkinUI
