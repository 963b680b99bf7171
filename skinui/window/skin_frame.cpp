/*
 * Supports frames described by skin files. InfoForSkin takes the class name from the skin file
 * name without its last extension, so "a.b.xml" gives "a.b" and a name with no dot is kept whole.
 * CSkinFrame centres itself, applies a shadow and runs modally, reading its shadow settings from
 * the window's custom attributes.
 */
#include "skinui/window/skin_frame.h"

#include "platform/window_messages.h"
#include "skinui/attribute_values.h"

namespace SkinUI {

SkinWindowInfo InfoForSkin(const std::wstring& skinFile) {
  SkinWindowInfo skin;
  skin.skinFile = skinFile;
  const size_t dot = skinFile.rfind(L'.');
  skin.className = dot == std::wstring::npos ? skinFile : skinFile.substr(0, dot);
  return skin;
}

CSkinFrame::~CSkinFrame() {
  // Destroy while this object's handlers still exist.
  if (GetHWND()) Platform::DestroyNativeWindow(GetHWND());
}

int CSkinFrame::RunModal() {
  CenterWindow();
  // Centring and the shadow come before ShowModal, which is the call that shows the window.
  ApplySkinShadow();
  return ShowModal();
}

bool CSkinFrame::OnDefaultKey(unsigned virtualKey) {
  // Escape is swallowed; Enter is left alone (it does nothing here).
  return virtualKey == Platform::VK_ESCAPE;
}

void CSkinFrame::ApplySkinShadow() {
  if (shadowApplied_ || !GetHWND()) return;
  // The flag is set before the checks, so a window without shadow attributes is examined only
  // once.
  shadowApplied_ = true;
  CWindowHostUI& host = Host();
  const std::wstring* show = host.GetWindowCustomAttribute(L"showshadow");
  // The shadow is applied only when "showshadow" is "true" in any case and the shadow class is
  // initialised.
  if (!show || !EqualsNoCase(*show, L"true") || !CWindowShadow::IsInitialized()) return;
  if (const std::wstring* image = host.GetWindowCustomAttribute(L"shadowimage")) {
    const std::wstring* corner = host.GetWindowCustomAttribute(L"shadowcorner");
    const std::wstring* hole = host.GetWindowCustomAttribute(L"shadowholeoffset");
    // A missing corner or hole offset becomes a default SkinRect.
    shadow_.SetImage(*image, corner ? ParseRect(*corner) : SkinRect{}, hole ? ParseRect(*hole) : SkinRect{});
  }
  if (const std::wstring* value = host.GetWindowCustomAttribute(L"shadowsize")) shadow_.SetSize(ParseInt(*value));
  if (const std::wstring* value = host.GetWindowCustomAttribute(L"shadowsharpness")) shadow_.SetSharpness(ParseInt(*value));
  if (const std::wstring* value = host.GetWindowCustomAttribute(L"shadowdarkness")) shadow_.SetDarkness(ParseInt(*value));
  if (const std::wstring* value = host.GetWindowCustomAttribute(L"shadowposition")) {
    const SkinSize position = ParseSize(*value);
    shadow_.SetPosition(position.cx, position.cy);
  }
  if (const std::wstring* value = host.GetWindowCustomAttribute(L"shadowcolor")) shadow_.SetColor(ParseColor(*value));
  // Create comes last, after every setting above has been applied.
  shadow_.Create(GetHWND());
}

}  // namespace SkinUI
