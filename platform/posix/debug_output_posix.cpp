#include <unistd.h>

#include "platform/code_page.h"
#include "platform/debug_output.h"
#include "platform/debug_output_capture.h"

namespace Platform {

void DebugOutput(const std::wstring& record) {
  if (DeliverToCapture(record)) return;
  // There is no system channel here: unless asked for, the record has
  // nowhere to go (the log file, when set, gets its own copy).
  if (!DebugOutputToConsole()) return;
  // One write per record keeps records from different threads apart.
  const std::string bytes = WideToMultiByte(record, kCodePageUtf8);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(STDERR_FILENO, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
}

}  // namespace Platform
