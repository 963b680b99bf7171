/*
 * Builds staging folder names from a fresh GUID: "velmora-" followed by its fields as fixed-width
 * lowercase hexadecimal. Leading zeros are kept, so data2 0x00ab gives "00ab".
 */
#include "platform/staging_folder.h"

#include "platform/guid.h"
#include "platform/paths.h"

namespace Platform {

std::wstring NewStagingName() {
  const Guid guid = NewGuid();
  const wchar_t* const digits = L"0123456789abcdef";
  std::wstring name = L"velmora-";
  auto add = [&](uint64_t value, int count) {
    for (int shift = (count - 1) * 4; shift >= 0; shift -= 4) name += digits[(value >> shift) & 0xF];
  };
  add(guid.data1, 8);
  add(guid.data2, 4);
  add(guid.data3, 4);
  for (const uint8_t byte : guid.data4) add(byte, 2);
  return name;
}

}  // namespace Platform
