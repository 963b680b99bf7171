// CHostResources: one window's fonts (by id, plus the default font),
// images (loaded on first use, kept per name) and default attribute lists
// (per element name, without regard to case). Declarations marked "shared"
// go to tables every window of the process sees; a window's own entries
// come first.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "platform/text_engine.h"
#include "skinui/skin_image.h"

namespace SkinUI {

class CHostResources {
 public:
  // Fonts by id; index -1 or an unknown id means the default font.
  void AddFont(int id, const std::wstring& face, int size, bool bold, bool underline, bool italic, bool shared);
  void SetDefaultFont(const std::wstring& face, int size, bool bold, bool underline, bool italic, bool shared);
  Platform::FontSpec GetFontSpec(int index) const;
  bool HasFont(int id) const;

  // Null for an empty name or an image that does not load.
  const SkinImage* GetImage(const std::wstring& name, const std::wstring& type, uint32_t mask, bool shared);

  void AddDefaultAttributeList(const std::wstring& element, const std::wstring& list, bool shared);
  const std::wstring* GetDefaultAttributeList(const std::wstring& element) const;

 private:
  Platform::FontSpec defaultFont_{L"微软雅黑", 12, false, false, false};
  std::map<int, Platform::FontSpec> fonts_;
  std::map<std::wstring, SkinImagePtr> images_;
  std::map<std::wstring, std::wstring> defaultAttributes_;  // keyed by lower-case element name
};

}  // namespace SkinUI
