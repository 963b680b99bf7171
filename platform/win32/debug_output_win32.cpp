// Debug output on Windows: the system's debug-output channel, which a
// debugger or a viewer of that channel shows; nothing reaches the console.
#include <windows.h>

#include <memory>
#include <mutex>

#include "platform/debug_output.h"

namespace Platform {
namespace {

std::mutex g_captureMutex;
std::shared_ptr<DebugOutputCapture> g_capture;

}  // namespace

void SetDebugOutputCapture(DebugOutputCapture capture) {
  std::lock_guard<std::mutex> lock(g_captureMutex);
  g_capture = capture ? std::make_shared<DebugOutputCapture>(std::move(capture)) : nullptr;
}

void DebugOutput(const std::wstring& record) {
  std::shared_ptr<DebugOutputCapture> capture;
  {
    std::lock_guard<std::mutex> lock(g_captureMutex);
    capture = g_capture;
  }
  if (capture) {
    (*capture)(record);
    return;
  }
  ::OutputDebugStringW(record.c_str());
}

}  // namespace Platform
