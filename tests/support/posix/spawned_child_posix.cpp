// SpawnedChild on POSIX: posix_spawn with pipes, poll-bounded reads.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "tests/support/spawned_child.h"

extern char** environ;

class SpawnedChild::Impl {
 public:
  // Both pipes are close-on-exec, so the child keeps only the ends duplicated onto 0, 1 and 2
  // (dup2 clears the flag), and the parent closes the child's ends after spawning.
  Impl(const std::string& program, const std::vector<std::string>& args, Errors errors, const OutputFiles* files) {
    int in[2];
    int out[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return;
    if (::pipe2(out, O_CLOEXEC) != 0) {
      ::close(in[0]);
      ::close(in[1]);
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    if (files != nullptr) {
      // With output files the child never gets the pipe's write end; once the parent closes
      // out[1], ReadLine sees the end of the stream at once.
      posix_spawn_file_actions_addopen(&actions, 1, files->out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      posix_spawn_file_actions_addopen(&actions, 2, files->err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    } else {
      posix_spawn_file_actions_adddup2(&actions, out[1], 1);
      // Without JoinOutput only stdout goes to the pipe, and stderr stays the parent's.
      if (errors == Errors::JoinOutput) posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    }
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers point into `all`, which outlives the spawn call.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    // On failure pid_ is -1, but the pipe ends are still taken and closed as usual.
    if (::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    stdin_ = in[1];
    stdout_ = out[0];
  }
  ~Impl() {
    // Closing stdin first lets a child that reads to the end see it; Kill then sends SIGKILL and
    // reaps the child.
    CloseStdin();
    Kill();
    if (stdout_ >= 0) ::close(stdout_);
  }

  bool Started() const { return pid_ > 0; }

  // Returns an empty string when the deadline passes, when stdout is closed or has ended, or on a
  // read error. Example: with 100 ms and 40 ms already gone, poll waits at most 60 ms.
  std::string ReadLine(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      std::string line;
      if (TakeLine(buffer_, line)) return line;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || stdout_ < 0) return std::string();
      pollfd p{stdout_, POLLIN, 0};
      // A timeout or an interrupted poll goes round again, so the time left is recomputed before
      // the next wait.
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char chunk[256];
      const ssize_t n = ::read(stdout_, chunk, sizeof(chunk));
      if (n <= 0) return std::string();
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }

  void CloseStdin() {
    if (stdin_ >= 0) ::close(stdin_);
    stdin_ = -1;
  }
  void Signal(int signal) {
    if (pid_ > 0) ::kill(pid_, signal);
  }
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    Wait();
  }
  int Wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    // waitpid is retried when a signal interrupts it, so the child is reaped.
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // Clearing pid_ keeps later Signal, Kill or Wait calls from reaching another process given the
    // same number.
    pid_ = -1;
    // The exit code for a normal exit; -1 when the child died by a signal or was never started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int stdin_ = -1;
  int stdout_ = -1;
  std::string buffer_;
};

SpawnedChild::SpawnedChild(const std::string& program, const std::vector<std::string>& args, Errors errors)
    : impl_(std::make_unique<Impl>(program, args, errors, nullptr)) {}
SpawnedChild::SpawnedChild(const std::string& program, const std::vector<std::string>& args, const OutputFiles& files)
    : impl_(std::make_unique<Impl>(program, args, Errors::Inherit, &files)) {}
SpawnedChild::~SpawnedChild() = default;
bool SpawnedChild::Started() const { return impl_->Started(); }
std::string SpawnedChild::ReadLine(std::chrono::milliseconds timeout) { return impl_->ReadLine(timeout); }
void SpawnedChild::CloseStdin() { impl_->CloseStdin(); }
void SpawnedChild::Signal(int signal) { impl_->Signal(signal); }
void SpawnedChild::Kill() { impl_->Kill(); }
int SpawnedChild::Wait() { return impl_->Wait(); }
