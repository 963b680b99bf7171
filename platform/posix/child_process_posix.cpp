// POSIX ChildProcess: pipe2(O_CLOEXEC) for every pipe, posix_spawn with the
// child's ends dup2'ed onto 0/1/2 (which clears close-on-exec on the copies
// only) and every other descriptor closed in the child.
#include "platform/child_process.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <vector>

#include "platform/code_page.h"
#include "platform/command_line.h"

// The current environment, passed unchanged to every child.
extern char** environ;

namespace Platform {
namespace {

// Milliseconds from a clock that never jumps back, so deadlines ignore wall-clock changes.
int64_t MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

uint32_t DecodeWaitStatus(int status) {
  if (WIFEXITED(status)) return static_cast<uint32_t>(WEXITSTATUS(status));
  // A child ended by signal 9 reports kAbnormalEndFirst + 9; a status that is neither exit nor
  // signal reports kStillActive.
  if (WIFSIGNALED(status)) return kAbnormalEndFirst + static_cast<uint32_t>(WTERMSIG(status));
  return kStillActive;
}

// Spawns, retrying briefly on ETXTBSY: a file we just copied may still be open
// for writing in a child that another thread is forking at this moment.
int SpawnWithRetry(pid_t* pid, const char* program, const posix_spawn_file_actions_t* actions,
                   const posix_spawnattr_t* attr, char* const argv[], bool searchPath) {
  int rc = 0;
  // Up to 50 attempts 10 ms apart, about half a second in all; any result other than ETXTBSY,
  // success included, ends the loop.
  for (int attempt = 0; attempt < 50; ++attempt) {
    rc = searchPath ? posix_spawnp(pid, program, actions, attr, argv, environ)
                    : posix_spawn(pid, program, actions, attr, argv, environ);
    if (rc != ETXTBSY) break;
    timespec pause{0, 10 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  return rc;
}

}  // namespace

// The POSIX state behind ChildProcess: three pipes and the child's pid.
class ChildProcess::Impl {
 public:
  ~Impl();
  bool Start(const std::wstring& program, const std::wstring& commandLine);
  ReadResult ReadOutput(char* buffer, size_t capacity, int timeoutMs);
  uint32_t ExitCode();
  uint32_t WaitForExit();

  struct PipePair {
    int readEnd = -1;
    int writeEnd = -1;
  };
  static void ClosePipe(PipePair& pipe);
  void DrainErrorPipe();

  // A closed end is -1; after a successful Start only error_.readEnd, output_.readEnd and
  // input_.writeEnd stay open in this process.
  PipePair error_;
  PipePair output_;
  PipePair input_;
  int pid_ = -1;
  // Set once waitpid has collected the child; exitCode_ is then final and the pid is never waited
  // on again.
  bool reaped_ = false;
  uint32_t exitCode_ = kStillActive;
};

void ChildProcess::Impl::ClosePipe(PipePair& pipe) {
  if (pipe.readEnd >= 0) close(pipe.readEnd);
  if (pipe.writeEnd >= 0) close(pipe.writeEnd);
  pipe.readEnd = pipe.writeEnd = -1;
}

ChildProcess::Impl::~Impl() {
  ClosePipe(error_);
  ClosePipe(output_);
  ClosePipe(input_);
  // A WNOHANG wait collects a child that has already ended; one still running is left running and
  // unreaped.
  if (pid_ > 0 && !reaped_) ExitCode();  // reap it if it has ended; never kill it
}

bool ChildProcess::Impl::Start(const std::wstring& program, const std::wstring& commandLine) {
  // A second Start on the same object is refused, as is an over-long command line.
  if (pid_ > 0 || commandLine.size() > kMaxCommandLineChars) return false;
  const std::vector<std::wstring> arguments = SplitCommandLine(commandLine);
  if (arguments.empty() || arguments[0].empty()) return false;

  // All three pipes are close-on-exec, so only the dup2 copies on 0, 1 and 2 reach the child; a
  // failure part way closes the pipes already made.
  for (PipePair* pipe : {&error_, &output_, &input_}) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
      ClosePipe(error_);
      ClosePipe(output_);
      ClosePipe(input_);
      return false;
    }
    pipe->readEnd = fds[0];
    pipe->writeEnd = fds[1];
  }

  std::vector<std::string> narrow;
  narrow.reserve(arguments.size());
  // Arguments reach the child as UTF-8 bytes; argv points into narrow, which must outlive the
  // spawn call.
  for (const std::wstring& argument : arguments) narrow.push_back(WideToMultiByte(argument, kCodePageUtf8));
  std::vector<char*> argv;
  for (std::string& argument : narrow) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input_.readEnd, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output_.writeEnd, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, error_.writeEnd, STDERR_FILENO);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  // With glibc 2.34 or later every descriptor above stderr is also closed in the child, including
  // ones opened elsewhere without close-on-exec.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif
  // The child starts with default signal handling, whatever ours is.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  // SIGPIPE returns to its default in the child even if this process ignores it, and the child
  // starts with no blocked signals.
  sigaddset(&defaults, SIGPIPE);
  sigset_t noMask;
  sigemptyset(&noMask);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &noMask);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  const std::string path = program.empty() ? narrow[0] : WideToMultiByte(program, kCodePageUtf8);
  // The PATH is searched only when no program was given and the first argument has no slash: "ls"
  // is looked up, "./ls" is not.
  const bool searchPath = program.empty() && path.find('/') == std::string::npos;
  pid_t pid = -1;
  const int rc = SpawnWithRetry(&pid, path.c_str(), &actions, &attr, argv.data(), searchPath);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);

  // The child's ends belong to the child now (or to nobody on failure).
  close(input_.readEnd);
  // Closed whether or not the spawn worked; on success the child has its own copies, and a write
  // end kept here would stop the reader from ever seeing end of file.
  close(output_.writeEnd);
  close(error_.writeEnd);
  input_.readEnd = output_.writeEnd = error_.writeEnd = -1;
  if (rc != 0) {
    ClosePipe(error_);
    ClosePipe(output_);
    ClosePipe(input_);
    return false;
  }
  pid_ = pid;
  return true;
}

// Reads and discards one chunk of the child's error output, so a child writing much to stderr does
// not stall on a full pipe.
void ChildProcess::Impl::DrainErrorPipe() {
  char discard[4096];
  const ssize_t n = read(error_.readEnd, discard, sizeof discard);
  // End of file or a real error closes the read end so later polls leave it out; EINTR and EAGAIN
  // keep it.
  if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
    close(error_.readEnd);
    error_.readEnd = -1;
  }
}

ChildProcess::ReadResult ChildProcess::Impl::ReadOutput(char* buffer, size_t capacity, int timeoutMs) {
  ReadResult result;
  if (output_.readEnd < 0 || capacity == 0) return result;
  // A zero or negative timeout makes a single non-blocking poll.
  const int64_t deadline = MonotonicMs() + (timeoutMs > 0 ? timeoutMs : 0);
  for (;;) {
    // The error pipe is polled only to be drained; its bytes never reach the caller.
    pollfd fds[2] = {{output_.readEnd, POLLIN, 0}, {error_.readEnd, POLLIN, 0}};
    const nfds_t count = error_.readEnd >= 0 ? 2 : 1;
    const int64_t left = deadline - MonotonicMs();
    const int ready = poll(fds, count, left > 0 ? static_cast<int>(left) : 0);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return result;
    }
    // Once DrainErrorPipe closes the error pipe, count drops to 1 on the next pass.
    if (count == 2 && fds[1].revents != 0) DrainErrorPipe();
    // A hang-up also sets revents; the read then returns 0, reported as EndOfFile.
    if (fds[0].revents != 0) {
      const ssize_t n = read(output_.readEnd, buffer, capacity);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return result;
      result.status = n == 0 ? ReadStatus::EndOfFile : ReadStatus::Data;
      result.bytes = static_cast<size_t>(n);
      return result;
    }
    // When only the error pipe was ready and time remains, the loop polls again with the shorter
    // remaining time.
    if (ready == 0 || MonotonicMs() >= deadline) {
      result.status = ReadStatus::Timeout;
      return result;
    }
  }
}

uint32_t ChildProcess::Impl::ExitCode() {
  // Before a successful Start, exitCode_ is still kStillActive.
  if (pid_ <= 0) return exitCode_;
  if (reaped_) return exitCode_;
  int status = 0;
  pid_t rc;
  do {
    rc = waitpid(pid_, &status, WNOHANG);
  } while (rc < 0 && errno == EINTR);
  // rc 0 means the child is still running, so exitCode_ stays kStillActive.
  if (rc == pid_) {
    reaped_ = true;
    exitCode_ = DecodeWaitStatus(status);
  }
  return exitCode_;
}

uint32_t ChildProcess::Impl::WaitForExit() {
  if (pid_ <= 0 || reaped_) return exitCode_;
  int status = 0;
  pid_t rc;
  do {
    rc = waitpid(pid_, &status, 0);
  } while (rc < 0 && errno == EINTR);
  reaped_ = true;
  // A waitpid that fails with anything but EINTR still marks the child reaped, with exit code 0.
  exitCode_ = rc == pid_ ? DecodeWaitStatus(status) : 0;
  return exitCode_;
}

ChildProcess::ChildProcess() : impl_(std::make_unique<Impl>()) {}
ChildProcess::~ChildProcess() = default;
// With no program the first argument names what to run.
bool ChildProcess::Start(const std::wstring& commandLine) { return impl_->Start(std::wstring(), commandLine); }
bool ChildProcess::Start(const std::wstring& program, const std::wstring& commandLine) {
  // This form requires a program; an empty one fails without trying.
  return !program.empty() && impl_->Start(program, commandLine);
}
ChildProcess::ReadResult ChildProcess::ReadOutput(char* buffer, size_t capacity, int timeoutMs) {
  return impl_->ReadOutput(buffer, capacity, timeoutMs);
}
uint32_t ChildProcess::ExitCode() { return impl_->ExitCode(); }
uint32_t ChildProcess::WaitForExit() { return impl_->WaitForExit(); }
// reaped_ makes this true after a wait even when the stored code equals kStillActive.
bool ChildProcess::HasExited() { return impl_->ExitCode() != kStillActive || impl_->reaped_; }
bool ChildProcess::Started() const { return impl_->pid_ > 0; }
int ChildProcess::ProcessId() const { return impl_->pid_; }

}  // namespace Platform
