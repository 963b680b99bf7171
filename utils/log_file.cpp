#include "utils/log_file.h"

#include <cstdio>
#include <mutex>

#include "platform/paths.h"
#include "utils/text.h"

namespace Utils {
namespace {

std::mutex fileMutex;
Platform::OwnedFile logFile;

// One line per record: the record's own line end goes, inner breaks become blanks.
std::string OneLine(const std::wstring& record) {
  std::wstring text = record;
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r')) text.pop_back();
  for (wchar_t& c : text)
    if (c == L'\n' || c == L'\r') c = L' ';
  return WideToUtf8(text) + "\n";
}

}  // namespace

bool SetLogFile(const std::wstring& path) {
  Platform::OwnedFile opened;
  if (!path.empty()) {
    opened = Platform::OpenOwnFileForAppend(path);
    if (!opened) return false;
  }
  std::lock_guard<std::mutex> lock(fileMutex);
  logFile = std::move(opened);
  return true;
}

void AppendToLogFile(const std::wstring& record) {
  try {
    std::lock_guard<std::mutex> lock(fileMutex);
    if (!logFile) return;
    const std::string line = OneLine(record);
    std::fwrite(line.data(), 1, line.size(), logFile.get());
    std::fflush(logFile.get());
  } catch (...) {
    // An allocation failure drops the record; logging never fails its caller.
  }
}

}  // namespace Utils
