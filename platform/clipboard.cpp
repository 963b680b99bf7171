/*
 * Routes clipboard text to the installed backend, or to a process-local string while none is
 * installed. The backend pointer is not owned and must stay valid.
 */
#include "platform/clipboard.h"

namespace Platform {
namespace {

const ClipboardBackend* gBackend = nullptr;

std::wstring& LocalClipboard() {
  static std::wstring text;
  return text;
}

}  // namespace

void SetClipboardText(const std::wstring& text) {
  if (gBackend) gBackend->set(text);
  else LocalClipboard() = text;
}

std::wstring GetClipboardText() { return gBackend ? gBackend->get() : LocalClipboard(); }

void InstallClipboardBackend(const ClipboardBackend* backend) { gBackend = backend; }

}  // namespace Platform
