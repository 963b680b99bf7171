// CWindowAttributes: the attributes of a skin's root "Window" element, read
// through their attribute table (names without regard to case, as every
// attribute name); names the table does not know are kept as custom
// attributes for the window class (the shadow's, for example), the first
// value winning.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "skinui/attribute_table.h"
#include "skinui/geometry.h"

namespace SkinUI {

class CWindowAttributes {
 public:
  void Set(const std::wstring& name, const std::wstring& value);

  SkinSize GetInitSize() const { return initSize_; }
  const SkinRect& GetCaptionRect() const { return caption_; }
  const SkinRect& GetSizeBox() const { return sizeBox_; }
  SkinSize GetRoundCorner() const { return roundCorner_; }
  SkinSize GetMinInfo() const { return minInfo_; }
  SkinSize GetMaxInfo() const { return maxInfo_; }
  int GetOpacity() const { return opacity_; }
  bool IsNoActivate() const { return noActivate_; }
  bool IsShowDirty() const { return showDirty_; }
  uint32_t GetDefaultFontColor() const { return defaultFontColor_; }
  uint32_t GetDefaultDisabledColor() const { return disabledFontColor_; }
  uint32_t GetDefaultLinkFontColor() const { return linkFontColor_; }
  uint32_t GetDefaultLinkHoverFontColor() const { return linkHoverFontColor_; }
  uint32_t GetDefaultSelectedBkColor() const { return selectedColor_; }
  int GetLayeredOpacity() const { return layeredOpacity_; }
  const std::wstring& GetLayeredImage() const { return layeredImage_; }
  // Null when the skin did not set it.
  const std::wstring* GetCustom(const std::wstring& name) const;

 private:
  static const CAttributeTable<CWindowAttributes>& AttributeTable();

  SkinSize initSize_;
  SkinRect caption_;
  SkinRect sizeBox_;
  SkinSize roundCorner_;
  SkinSize minInfo_;
  SkinSize maxInfo_;
  int opacity_ = 255;
  int layeredOpacity_ = 255;
  std::wstring layeredImage_;
  bool noActivate_ = false;
  bool showDirty_ = false;
  uint32_t defaultFontColor_ = 0xFF000000;
  uint32_t disabledFontColor_ = 0xFFA7A6AA;
  uint32_t linkFontColor_ = 0xFF0000FF;
  uint32_t linkHoverFontColor_ = 0xFFD3215F;
  uint32_t selectedColor_ = 0xFFBAE4FF;
  std::vector<std::pair<std::wstring, std::wstring>> custom_;
};

}  // namespace SkinUI
