// The skin image decoder over untrusted bytes, with the mask taken from the
// first four bytes.
#include <cstddef>
#include <cstdint>

#include "skinui/skin_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint32_t mask = 0;
  for (size_t i = 0; i < 4 && i < size; ++i) mask = (mask << 8) | data[i];
  SkinUI::DecodeSkinImage(data, size, mask);
  return 0;
}
