/*
 * Shows one prompt skin modally and reports which button ended it. ShowMessageBox creates the
 * window on its stack, OnWindowReady finds the labels and buttons that SetTexts then fills, and
 * OnClick sets the answer that Result reads after RunModal returns.
 */
#include "ui/message_box.h"

using namespace SkinUI;
namespace {

IPromptObserver* promptObserver = nullptr;

}  // namespace

void SetPromptObserver(IPromptObserver* observer) { promptObserver = observer; }

void CMessageBoxWnd::OnWindowReady() {
  okBtn_ = Host().FindControl(L"okBtn");
  cancelBtn_ = Host().FindControl(L"cancelBtn");
  textLbl_ = Host().FindControl(L"textLbl");
  captionLbl_ = Host().FindControl(L"captionLbl");
}

void CMessageBoxWnd::SetTexts(const std::wstring* text, const std::wstring* caption) {
  if (text && textLbl_) textLbl_->SetText(*text);
  if (caption && captionLbl_) captionLbl_->SetText(*caption);
}

void CMessageBoxWnd::OnClick(TNotifyUI& msg) {
  if (msg.pSender && msg.pSender == okBtn_) {
    Close(1);
    result_ = 0;
  } else if (msg.pSender && msg.pSender == cancelBtn_) {
    Close(1);
    result_ = 1;
  } else {
    CSkinFrame::OnClick(msg);
    result_ = 2;
  }
}

int ShowMessageBox(const SkinWindowInfo& skin, Platform::WindowHandle owner, const std::wstring* text,
                   const std::wstring* caption, CMessageBoxWnd** open) {
  CMessageBoxWnd prompt(skin);
  // A prompt that cannot be created answers 1, like one closed without a click.
  if (!prompt.Create(owner, L"消息框")) return 1;
  prompt.SetTexts(text, caption);
  if (open) *open = &prompt;
  if (promptObserver) promptObserver->OnPromptShown(prompt);
  prompt.RunModal();
  // Cleared before the stack window is destroyed on return.
  if (open) *open = nullptr;
  return prompt.Result();
}
