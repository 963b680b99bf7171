// bench-ui BIN_DIR: the live window's figures on the current display.
//  - start: process start to the first frame presented, skin-view on the
//    main window, median of 10 (goal < 150 ms), beside skin-dump building
//    and laying out the same window without a window system;
//  - idle: CPU of a window with nothing to do (a prompt), over 5 s (goal 0 %);
//  - animation: CPU of the main window on its progress page while the
//    frame animation runs, over 5 s (goal < 5 % of one core).
// Run it through run_ui_bench.sh, which provides an X server when needed.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

double MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

pid_t Spawn(const std::vector<std::string>& args, int stdoutFd = -1) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// Start to first frame in ms, or a negative value on failure.
double StartupOnce(const std::string& skinView) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const double start = MonotonicMs();
  const pid_t pid = Spawn({skinView, "--first-frame", "mainWnd.xml"}, fds[1]);
  close(fds[1]);
  std::string out;
  char buffer[128];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  if (pid > 0) waitpid(pid, nullptr, 0);
  if (out.empty()) return -1;
  return std::stod(out) - start;
}

// utime + stime of a process in clock ticks.
long CpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

// Wall time of skin-dump laying out the same window (no window system), ms.
double SkinDumpOnce(const std::string& skinDump) {
  const int devNull = open("/dev/null", O_WRONLY);
  const double start = MonotonicMs();
  const pid_t pid = Spawn({skinDump, "mainWnd.xml"}, devNull);
  if (pid > 0) waitpid(pid, nullptr, 0);
  close(devNull);
  return pid > 0 ? MonotonicMs() - start : -1;
}

// Percent of one core used by a running skin-view over `seconds`, after a
// second to settle.
double CpuPercent(const std::vector<std::string>& args, int seconds) {
  const pid_t pid = Spawn(args);
  if (pid <= 0) return -1;
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const long before = CpuTicks(pid);
  const double t0 = MonotonicMs();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const long after = CpuTicks(pid);
  const double elapsed = (MonotonicMs() - t0) / 1000.0;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  if (before < 0 || after < 0) return -1;
  return 100.0 * (after - before) / sysconf(_SC_CLK_TCK) / elapsed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench-ui BIN_DIR\n");
    return 2;
  }
  const std::string skinView = std::string(argv[1]) + "/skin-view";
  std::vector<double> startups;
  for (int i = 0; i < 10; ++i) {
    const double ms = StartupOnce(skinView);
    if (ms < 0) {
      std::fprintf(stderr, "bench-ui: skin-view did not present a frame\n");
      return 1;
    }
    startups.push_back(ms);
  }
  std::sort(startups.begin(), startups.end());
  std::vector<double> dumps;
  for (int i = 0; i < 10; ++i) dumps.push_back(SkinDumpOnce(std::string(argv[1]) + "/skin-dump"));
  std::sort(dumps.begin(), dumps.end());
  std::printf("start to first frame (main window): median %.1f ms, min %.1f, max %.1f (goal < 150 ms); "
              "skin-dump of the same window: median %.1f ms\n",
              (startups[4] + startups[5]) / 2, startups.front(), startups.back(), (dumps[4] + dumps[5]) / 2);
  std::printf("idle CPU (prompt window, 5 s): %.2f %% of a core (goal 0 %%)\n",
              CpuPercent({skinView, "MessageBox1Wnd.xml"}, 5));
  std::printf("animation CPU (main window, progress page, 5 s): %.2f %% of a core (goal < 5 %%)\n",
              CpuPercent({skinView, "--select", "mainTabLt=2", "mainWnd.xml"}, 5));
  return 0;
}
