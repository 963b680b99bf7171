/*
 * Stores one window's fonts, images and default attribute lists, each backed by a process-wide
 * table that every window's lookups fall back to. A lookup checks the window's own map first and
 * then the shared one. Images are loaded on first request and cached in whichever table the caller
 * names. The shared tables live in a function-local static that is created on first use.
 */
#include "skinui/host/host_resources.h"

#include <cwctype>

namespace SkinUI {
namespace {

std::wstring Lower(std::wstring text) {
  // Lower-cases each character on its own with towlower, so element keys match without regard to
  // case.
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return text;
}

// Tables shared by every window of the process (declarations with "shared").
struct SharedTables {
  std::map<int, Platform::FontSpec> fonts;
  bool hasDefaultFont = false;
  Platform::FontSpec defaultFont;
  std::map<std::wstring, SkinImagePtr> images;
  std::map<std::wstring, std::wstring> defaultAttributes;
};

SharedTables& Shared() {
  static SharedTables tables;
  return tables;
}

}  // namespace

void CHostResources::AddFont(int id, const std::wstring& face, int size, bool bold, bool underline, bool italic,
                             bool shared) {
  const Platform::FontSpec font{face, size, bold, underline, italic};
  // Declaring the same id again replaces the earlier font.
  if (shared) Shared().fonts[id] = font;
  else fonts_[id] = font;
}

void CHostResources::SetDefaultFont(const std::wstring& face, int size, bool bold, bool underline, bool italic,
                                    bool shared) {
  const Platform::FontSpec font{face, size, bold, underline, italic};
  if (shared) {
    Shared().defaultFont = font;
    Shared().hasDefaultFont = true;
  }
  // The window's own default is set in both cases.
  defaultFont_ = font;
}

Platform::FontSpec CHostResources::GetFontSpec(int index) const {
  // A negative index skips both tables, and an id found in neither table also falls through to the
  // window's default font.
  if (index >= 0) {
    auto own = fonts_.find(index);
    if (own != fonts_.end()) return own->second;
    auto shared = Shared().fonts.find(index);
    if (shared != Shared().fonts.end()) return shared->second;
  }
  return defaultFont_;
}

// Only fonts declared by id count here; the default font does not.
bool CHostResources::HasFont(int id) const { return fonts_.count(id) > 0 || Shared().fonts.count(id) > 0; }

const SkinImage* CHostResources::GetImage(const std::wstring& name, const std::wstring& type, uint32_t mask,
                                          bool shared) {
  // An empty name returns null before any lookup or load.
  if (name.empty()) return nullptr;
  auto own = images_.find(name);
  if (own != images_.end()) return own->second.get();
  auto common = Shared().images.find(name);
  if (common != Shared().images.end()) return common->second.get();
  // A name cached in either table is never loaded again. A failed load stores nothing, so the same
  // name is tried again on the next call.
  SkinImagePtr image = LoadSkinImage(name, type, mask);
  if (!image) return nullptr;
  // `shared` only chooses where a newly loaded image is stored; an image found in either table is
  // returned whatever `shared` says.
  auto& table = shared ? Shared().images : images_;
  return table.emplace(name, std::move(image)).first->second.get();
}

// The key is the lower-cased element name; a later list for the same element replaces the earlier
// one.
void CHostResources::AddDefaultAttributeList(const std::wstring& element, const std::wstring& list, bool shared) {
  (shared ? Shared().defaultAttributes : defaultAttributes_)[Lower(element)] = list;
}

const std::wstring* CHostResources::GetDefaultAttributeList(const std::wstring& element) const {
  const std::wstring key = Lower(element);
  auto own = defaultAttributes_.find(key);
  // Returns a pointer into the map rather than a copy; null when neither table has the element.
  if (own != defaultAttributes_.end()) return &own->second;
  auto shared = Shared().defaultAttributes.find(key);
  if (shared != Shared().defaultAttributes.end()) return &shared->second;
  return nullptr;
}

}  // namespace SkinUI
