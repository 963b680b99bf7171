// CMessageBoxWnd and ShowMessageBox: the installer's one prompt. It shows
// one of the prompt skins modally over its owner (whose messages keep being
// dispatched), optionally replaces the skin's text and caption, and says
// which button closed it: 0 "okBtn", 1 "cancelBtn" (also when closed
// other than by a click), 2 any other control ("closebtn").
#pragma once
#include <string>

#include "skinui/window/skin_frame.h"

// The prompt skins of the installer's archive.
constexpr const wchar_t* kInstalledPathTipSkin = L"InstalledPathTipWnd.xml";
constexpr const wchar_t* kExitTipSkin = L"ExitTipWnd.xml";
constexpr const wchar_t* kNetworkTipSkin = L"NetworkTipWnd.xml";
constexpr const wchar_t* kMessageBox1Skin = L"MessageBox1Wnd.xml";
constexpr const wchar_t* kMessageBox2Skin = L"MessageBox2Wnd.xml";

class CMessageBoxWnd : public SkinUI::CSkinFrame {
 public:
  explicit CMessageBoxWnd(SkinUI::SkinWindowInfo skin) : SkinUI::CSkinFrame(std::move(skin)) {}
  int Result() const { return result_; }
  void SetTexts(const std::wstring* text, const std::wstring* caption);

 protected:
  void OnWindowReady() override;
  void OnClick(SkinUI::TNotifyUI& msg) override;

 private:
  int result_ = 1;
  SkinUI::CControlUI* okBtn_ = nullptr;
  SkinUI::CControlUI* cancelBtn_ = nullptr;
  SkinUI::CControlUI* textLbl_ = nullptr;
  SkinUI::CControlUI* captionLbl_ = nullptr;
};

// Null text or caption: the skin's own stays. Returns 0, 1 or 2 (above).
// `open`, when given, points at the prompt while it is shown (its owner may
// close it), and is null again when it returns.
int ShowMessageBox(const SkinUI::SkinWindowInfo& skin, Platform::WindowHandle owner, const std::wstring* text,
                   const std::wstring* caption, CMessageBoxWnd** open = nullptr);

// Observes every prompt as it opens (tests answer prompts through it).
class IPromptObserver {
 public:
  virtual ~IPromptObserver() = default;
  virtual void OnPromptShown(CMessageBoxWnd& prompt) = 0;
};
void SetPromptObserver(IPromptObserver* observer);
