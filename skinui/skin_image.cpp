#include "skinui/skin_image.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>

#include "platform/paths.h"
#include "platform/file_system.h"
#include "platform/module_resources.h"
#include "skinui/attribute_values.h"
#include "skinui/image_string.h"
#include "skinui/skin_resources.h"

namespace SkinUI {
namespace {

// The decoder's heap: every block carries its size in front so that the
// bytes live at once can be held to the image's budget.
struct DecodeHeap {
  size_t live = 0;
  size_t peak = 0;
};
thread_local DecodeHeap decodeHeap;
constexpr size_t kBlockHeader = alignof(std::max_align_t);

void* DecoderAlloc(size_t size) {
  if (size > kMaxDecodeBytes - decodeHeap.live || size > kMaxDecodeBytes - kBlockHeader) return nullptr;
  auto* block = static_cast<unsigned char*>(std::malloc(size + kBlockHeader));
  if (!block) return nullptr;
  std::memcpy(block, &size, sizeof size);
  decodeHeap.live += size;
  if (decodeHeap.live > decodeHeap.peak) decodeHeap.peak = decodeHeap.live;
  return block + kBlockHeader;
}

void DecoderFree(void* pointer) {
  if (!pointer) return;
  unsigned char* block = static_cast<unsigned char*>(pointer) - kBlockHeader;
  size_t size;
  std::memcpy(&size, block, sizeof size);
  decodeHeap.live -= size;
  std::free(block);
}

void* DecoderRealloc(void* pointer, size_t size) {
  if (!pointer) return DecoderAlloc(size);
  unsigned char* block = static_cast<unsigned char*>(pointer) - kBlockHeader;
  size_t old;
  std::memcpy(&old, block, sizeof old);
  if (size > old && size - old > kMaxDecodeBytes - decodeHeap.live) return nullptr;
  if (size > kMaxDecodeBytes - kBlockHeader) return nullptr;
  auto* grown = static_cast<unsigned char*>(std::realloc(block, size + kBlockHeader));
  if (!grown) return nullptr;  // the old block stays valid and counted
  std::memcpy(grown, &size, sizeof size);
  decodeHeap.live = decodeHeap.live - old + size;
  if (decodeHeap.live > decodeHeap.peak) decodeHeap.peak = decodeHeap.live;
  return grown + kBlockHeader;
}

}  // namespace
}  // namespace SkinUI

// Static linkage keeps this copy of the decoder private to the skin library.
// The skin holds PNG only, so no other format's decoder is compiled in.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_MAX_DIMENSIONS 4096
#define STBI_MALLOC(size) SkinUI::DecoderAlloc(size)
#define STBI_REALLOC(pointer, size) SkinUI::DecoderRealloc(pointer, size)
#define STBI_FREE(pointer) SkinUI::DecoderFree(pointer)
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace SkinUI {
namespace {

// Builds the premultiplied image from straight RGBA bytes.
SkinImagePtr FromRgba(const uint8_t* rgba, int width, int height, uint32_t mask) {
  auto image = std::make_shared<SkinImage>();
  image->width = width;
  image->height = height;
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  image->pixels.resize(count);
  for (size_t i = 0; i < count; ++i) {
    uint32_t r = rgba[i * 4], g = rgba[i * 4 + 1], b = rgba[i * 4 + 2];
    const uint32_t a = rgba[i * 4 + 3];
    if (a != 255) {
      r = r * a / 255;
      g = g * a / 255;
      b = b * a / 255;
      image->hasAlpha = true;
    }
    uint32_t pixel = (a << 24) | (r << 16) | (g << 8) | b;
    if (pixel == mask) {
      pixel = 0;
      image->hasAlpha = true;
    }
    image->pixels[i] = pixel;
  }
  return image;
}

bool ReadDiskBytes(const std::wstring& path, std::vector<uint8_t>& bytes) {
  constexpr size_t kMaxImageFileBytes = 64u * 1024u * 1024u;
  return Platform::ReadWholeFile(Platform::WithPlatformSeparators(path), kMaxImageFileBytes, bytes) ==
             Platform::ReadFileStatus::Ok &&
         !bytes.empty();
}

// A PNG signature followed by whole chunks up to "IEND": a chunk that claims
// more bytes than the input holds is refused before the decoder sizes a
// buffer from it, and so is an empty "IDAT" (as the first one the decoder
// would copy it into a buffer it has not made yet).
bool ChunksFitTheInput(const uint8_t* bytes, size_t size) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size < sizeof kSignature || std::memcmp(bytes, kSignature, sizeof kSignature) != 0) return false;
  size_t at = sizeof kSignature;
  while (size - at >= 12) {  // length, type, CRC
    const uint64_t length = (uint64_t{bytes[at]} << 24) | (uint64_t{bytes[at + 1]} << 16) |
                            (uint64_t{bytes[at + 2]} << 8) | uint64_t{bytes[at + 3]};
    if (length > size - at - 12) return false;
    if (length == 0 && std::memcmp(bytes + at + 4, "IDAT", 4) == 0) return false;
    if (std::memcmp(bytes + at + 4, "IEND", 4) == 0) return true;
    at += 12 + static_cast<size_t>(length);
  }
  return false;
}

}  // namespace

SkinImagePtr DecodeSkinImage(const uint8_t* bytes, size_t size, uint32_t mask) {
  decodeHeap = DecodeHeap();
  if (!bytes || size == 0 || size > 0x7FFFFFFF) return nullptr;
  if (!ChunksFitTheInput(bytes, size)) return nullptr;
  int width = 0, height = 0, channels = 0;
  stbi_uc* rgba = stbi_load_from_memory(bytes, static_cast<int>(size), &width, &height, &channels, 4);
  if (!rgba) return nullptr;
  SkinImagePtr image;
  if (width > 0 && height > 0) image = FromRgba(rgba, width, height, mask);
  stbi_image_free(rgba);
  return image;
}

size_t LastDecodePeakBytes() { return decodeHeap.peak; }

SkinImagePtr LoadSkinImage(const std::wstring& name, const std::wstring& type, uint32_t mask) {
  if (name.empty()) return nullptr;
  if (type == kColorImageType) {
    const uint32_t color = ParseColor(name);
    const uint8_t rgba[4] = {static_cast<uint8_t>(color >> 16), static_cast<uint8_t>(color >> 8),
                             static_cast<uint8_t>(color), static_cast<uint8_t>(color >> 24)};
    return FromRgba(rgba, 1, 1, mask);
  }
  std::vector<uint8_t> bytes;
  if (!type.empty()) {
    Platform::ModuleResource resource;
    const bool numeric = name[0] >= L'0' && name[0] <= L'9';
    const bool found = numeric ? Platform::FindModuleResource(type, static_cast<unsigned>(ParseInt(name)), resource)
                               : Platform::FindModuleResource(type, name, resource);
    if (found && resource.data && resource.size > 0) bytes.assign(resource.data, resource.data + resource.size);
  } else {
    CSkinResources::ReadResourceBytes(name, bytes);
  }
  // Last resort: the name itself as a path (relative to the current directory).
  if (bytes.empty() && !ReadDiskBytes(name, bytes)) return nullptr;
  return DecodeSkinImage(bytes.data(), bytes.size(), mask);
}

}  // namespace SkinUI
