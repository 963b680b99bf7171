// A real second process for tests: its stdin and stdout on pipes (stderr
// too when asked), every read bounded by a timeout. The destructor kills the
// child if it still runs and reaps it, so no test leaves a process behind.
// One implementation per system (posix/, win32/); the product's own
// child-process facility lives in platform/.
#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <vector>

class SpawnedChild {
 public:
  enum class Errors { Inherit, JoinOutput };  // where the child's standard error goes

  // Starts `program` with `args` (each passed as one argument, quoted as needed).
  SpawnedChild(const std::string& program, const std::vector<std::string>& args, Errors errors = Errors::Inherit);
  // The same with standard output and standard error going into the files
  // `out` and `err` (created or emptied), as a shell's redirections do;
  // ReadLine then has nothing to read.
  struct OutputFiles {
    std::string out;
    std::string err;
  };
  SpawnedChild(const std::string& program, const std::vector<std::string>& args, const OutputFiles& files);
  ~SpawnedChild();
  SpawnedChild(const SpawnedChild&) = delete;
  SpawnedChild& operator=(const SpawnedChild&) = delete;

  bool Started() const;

  // One line of the child's output without its line end ("\n" or "\r\n");
  // empty on timeout or at the end of the output.
  std::string ReadLine(std::chrono::milliseconds timeout = std::chrono::seconds(20));

  void CloseStdin();
  // POSIX: sends `signal` (the child keeps running until it reacts).
  // Windows has no signals to send to another process: does nothing there.
  void Signal(int signal);
  // Ends the child abruptly, as a crash would, and reaps it.
  void Kill();
  // Reaps the child; its exit code, or -1 when it did not exit normally
  // (Windows: the exit code as it is; a crash gives its exception status).
  int Wait();

 private:
  class Impl;  // the system's process and pipe handles
  std::unique_ptr<Impl> impl_;
};

// Moves the first whole line (without its "\n" or "\r\n") out of `buffer`
// into `line`; false while no line end has arrived. Shared by both systems.
inline bool TakeLine(std::string& buffer, std::string& line) {
  const size_t lf = buffer.find('\n');
  if (lf == std::string::npos) return false;
  line = buffer.substr(0, lf);
  buffer.erase(0, lf + 1);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}
