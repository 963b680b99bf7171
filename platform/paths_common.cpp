// The path rules every platform shares; only which characters separate
// (IsPlatformSeparator) and how names compare (SamePath) are the platform's.
#include "platform/path_steps.h"
#include "platform/paths.h"

namespace Platform {
namespace {

// Scans from the end with a one-past index so the loop ends at zero without unsigned wraparound;
// "a/b/c" gives 3, a path with no platform separator gives npos.
size_t LastPlatformSeparator(const std::wstring& path) {
  for (size_t i = path.size(); i > 0; --i) {
    if (IsPlatformSeparator(path[i - 1])) return i - 1;
  }
  return std::wstring::npos;
}

}  // namespace

bool IsAnySeparator(wchar_t c) { return c == kPathSeparator || c == kOtherSeparator; }

std::wstring JoinPath(const std::wstring& folder, const std::wstring& name) {
  // A trailing separator of either kind counts, so "a/" joined with "b" is "a/b" on every
  // platform; an empty folder yields separator + name.
  if (!folder.empty() && IsAnySeparator(folder.back())) return folder + name;
  return folder + kPathSeparator + name;
}

std::wstring ParentFolder(const std::wstring& path) {
  const size_t last = LastPlatformSeparator(path);
  // A root-level path such as "/x" gives an empty parent on POSIX, the same as a bare name.
  return last == std::wstring::npos ? std::wstring() : path.substr(0, last);
}

std::wstring FileNameOf(const std::wstring& path) {
  const size_t last = LastPlatformSeparator(path);
  return last == std::wstring::npos ? path : path.substr(last + 1);
}

std::wstring WithPlatformSeparators(std::wstring path) {
  for (wchar_t& c : path) {
    if (c == kOtherSeparator) c = kPathSeparator;
  }
  return path;
}

std::vector<std::wstring> PathSteps(const std::wstring& path) {
  std::vector<std::wstring> steps;
  std::wstring step;
  // Running to i == size flushes the last step when no separator ends the path; "./a//b/" gives
  // {"a", "b"}.
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || IsAnySeparator(path[i])) {
      if (!step.empty() && step != L".") steps.push_back(step);
      step.clear();
    } else {
      step += path[i];
    }
  }
  return steps;
}

}  // namespace Platform
