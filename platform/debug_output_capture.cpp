// The test capture of the debug-output channel, the same on every platform.
#include <memory>
#include <mutex>

#include "platform/debug_output.h"
#include "platform/debug_output_capture.h"

namespace Platform {
namespace {

std::mutex g_captureMutex;
std::shared_ptr<DebugOutputCapture> g_capture;

}  // namespace

void SetDebugOutputCapture(DebugOutputCapture capture) {
  std::lock_guard<std::mutex> lock(g_captureMutex);
  g_capture = capture ? std::make_shared<DebugOutputCapture>(std::move(capture)) : nullptr;
}

bool DeliverToCapture(const std::wstring& record) {
  std::shared_ptr<DebugOutputCapture> capture;
  {
    std::lock_guard<std::mutex> lock(g_captureMutex);
    capture = g_capture;
  }
  if (!capture) return false;
  (*capture)(record);
  return true;
}

}  // namespace Platform
