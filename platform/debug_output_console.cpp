// The console copy switch of the debug-output channel, the same on every
// platform; each platform's DebugOutput reads it per record.
#include <atomic>

#include "platform/debug_output.h"

namespace Platform {
namespace {

std::atomic<bool> g_toConsole{false};

}  // namespace

void SetDebugOutputToConsole(bool on) { g_toConsole.store(on); }
bool DebugOutputToConsole() { return g_toConsole.load(); }

}  // namespace Platform
