// The language table over an untrusted "language.json" in an in-memory skin
// archive: the first byte picks the locale, the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/stored_7z.h"
#include "skinui/skin_resources.h"
#include "skinui/language/language_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 256 * 1024) return 0;
  const std::string json(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string archive = FuzzSupport::StoredSevenZip({{"language.json", json}});
  SkinUI::CSkinResources::Reset();
  SkinUI::CSkinResources::SetArchiveFromMemory(reinterpret_cast<const uint8_t*>(archive.data()), archive.size());
  const int index = data[0] % (Utils::kLocaleCount + 2) - 1;  // -1 and 14 are out of range
  Utils::LoadLanguageTable(index, data[0] & 0x80 ? L"" : L"zh-CN");
  for (int id = 0; id < 200; ++id) Utils::MultiLanguageText(id);
  Utils::DiskSpaceText();
  SkinUI::CSkinResources::Reset();
  return 0;
}
