// The demo programs' system calls on POSIX.
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "tools/demo-package/demo_system.h"

const char kDemoPathSeparator = '/';

std::string DemoSelfPath() {
  char path[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

void WriteOut(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

void LeaveGrandchildUntil(const std::string& file) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The middle child leaves at once; its child keeps our standard output.
    if (::fork() == 0) {
      WaitForFile(file);
      ::_exit(0);
    }
    ::_exit(0);
  }
  int status = 0;
  if (pid > 0) ::waitpid(pid, &status, 0);
}

void CrashNow() { std::abort(); }
