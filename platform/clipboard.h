// Clipboard text for the edit control. The window system installs the
// desktop's clipboard while it runs; without one (tools, tests without
// windows) a process-local clipboard stands in. UI thread only.
#pragma once
#include <string>

namespace Platform {

void SetClipboardText(const std::wstring& text);
std::wstring GetClipboardText();

struct ClipboardBackend {
  void (*set)(const std::wstring& text);
  std::wstring (*get)();
};
// Null returns to the process-local clipboard.
void InstallClipboardBackend(const ClipboardBackend* backend);

}  // namespace Platform
