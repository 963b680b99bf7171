#include "platform/shell_open.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/wide_text.h"

namespace Platform {
namespace {

bool IsProgram(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Starts `argv` in `folder` as a grandchild, so it is never our zombie and
// lives on after us.
bool StartDetached(const std::vector<std::string>& argv, const std::string& folder) {
  // Everything the children need is made here: after fork only
  // async-signal-safe calls are allowed (other threads may hold locks).
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    setsid();
    if (fork() != 0) _exit(0);
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool ShellOpen(const std::wstring& target, const std::wstring& workingFolder, bool /*maximized*/) {
  if (target.empty()) return false;
  const std::string path = WideToUtf8(target);
  const std::string folder = WideToUtf8(workingFolder);
  if (IsProgram(path)) return StartDetached({path}, folder);
  return StartDetached({"xdg-open", path}, folder);
}

}  // namespace Platform
