// SpawnedChild on Windows: CreateProcessW with anonymous pipes of which only
// the child's ends are inherited. Anonymous pipes cannot be waited on, so a
// read looks at the pipe (PeekNamedPipe) and otherwise waits briefly on the
// process, up to its deadline.
#include <windows.h>

#include "tests/support/spawned_child.h"

#include "platform/code_page.h"
#include "platform/command_line.h"

namespace {

// Program and arguments in the system's code page, as the POSIX side passes them.
std::wstring Wide(const std::string& text) { return Platform::MultiByteToWide(text, Platform::kCodePageAnsi); }

// Takes the handle by reference so the caller's field is nulled. Calling it again, or on a null
// handle, does nothing.
void CloseOne(HANDLE& handle) {
  if (handle != nullptr) ::CloseHandle(handle);
  handle = nullptr;
}

// A file created or emptied for the child to write; null when it cannot be.
HANDLE OpenForChild(const std::string& path, SECURITY_ATTRIBUTES* inheritable) {
  // CREATE_ALWAYS creates the file or truncates an existing one. The share flags let the test open
  // it while the child writes. The inheritable attributes let the child receive the handle.
  const HANDLE file = ::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, inheritable,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  // INVALID_HANDLE_VALUE becomes null, so the constructor's single null check covers both a failed
  // pipe and a failed file.
  return file == INVALID_HANDLE_VALUE ? nullptr : file;
}

}  // namespace

class SpawnedChild::Impl {
 public:
  // Any failure before CreateProcessW leaves process_ null, so Started() reports false and Kill
  // and Wait do nothing.
  Impl(const std::string& program, const std::vector<std::string>& args, Errors errors, const OutputFiles* files) {
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE childIn = nullptr, childOut = nullptr, childErr = nullptr;
    // The parent's write end is made non-inheritable so the child does not hold its own stdin
    // writer. Otherwise CloseStdin could never give the child end-of-input.
    if (!::CreatePipe(&childIn, &stdin_, &inheritable, 0)) return;
    ::SetHandleInformation(stdin_, HANDLE_FLAG_INHERIT, 0);
    // With output files stdout_ stays null, so ReadLine returns "" at once.
    if (files != nullptr) {
      childOut = OpenForChild(files->out, &inheritable);
      childErr = OpenForChild(files->err, &inheritable);
    } else if (::CreatePipe(&stdout_, &childOut, &inheritable, 0)) {
      ::SetHandleInformation(stdout_, HANDLE_FLAG_INHERIT, 0);
    }
    if (childOut == nullptr || (files != nullptr && childErr == nullptr)) {
      CloseOne(childIn);
      CloseOne(childOut);
      CloseOne(childErr);
      CloseOne(stdin_);
      return;
    }
    // Our own standard error may not be inheritable: the child gets a copy that is.
    if (files == nullptr && errors == Errors::Inherit) {
      // When this process has no standard error, childErr stays null and the child gets none.
      const HANDLE ours = ::GetStdHandle(STD_ERROR_HANDLE);
      if (ours != nullptr && ours != INVALID_HANDLE_VALUE)
        ::DuplicateHandle(::GetCurrentProcess(), ours, ::GetCurrentProcess(), &childErr, 0, TRUE,
                          DUPLICATE_SAME_ACCESS);
    }

    // The program comes first, then each argument, each quoted with QuoteArgument and joined by
    // single spaces.
    std::wstring line = Platform::QuoteArgument(Wide(program));
    for (const std::string& argument : args) line += L" " + Platform::QuoteArgument(Wide(argument));

    // Only the child's ends are inherited, whatever else is inheritable.
    HANDLE inherited[3] = {childIn, childOut, childErr};
    // Only two handles are listed when childErr is null. That happens in JoinOutput mode, where
    // standard error reuses childOut, and when no standard error was found to copy.
    const DWORD inheritedCount = childErr != nullptr ? 3 : 2;
    SIZE_T listBytes = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &listBytes);
    std::vector<unsigned char> listMemory(listBytes);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(listMemory.data());
    // If the list cannot be built, the child still starts (bInheritHandles is TRUE), but then
    // every inheritable handle of this process goes with it.
    const bool listReady = ::InitializeProcThreadAttributeList(list, 1, 0, &listBytes) &&
                           ::UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                                       inheritedCount * sizeof(HANDLE), nullptr, nullptr);
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = childIn;
    startup.StartupInfo.hStdOutput = childOut;
    // JoinOutput sends standard error into the same pipe as standard output.
    startup.StartupInfo.hStdError = files == nullptr && errors == Errors::JoinOutput ? childOut : childErr;
    if (listReady) startup.lpAttributeList = list;
    PROCESS_INFORMATION info{};
    const DWORD flags = CREATE_NO_WINDOW | (listReady ? EXTENDED_STARTUPINFO_PRESENT : 0);
    // Passing the application name explicitly means CreateProcessW does not search for the
    // program. The command line goes through &line[0] because CreateProcessW may write to that
    // buffer.
    const std::wstring application = Wide(program);
    if (::CreateProcessW(application.c_str(), &line[0], nullptr, nullptr, TRUE, flags, nullptr, nullptr,
                         &startup.StartupInfo, &info)) {
      ::CloseHandle(info.hThread);
      // The thread handle is not needed. The process handle is kept for Wait, Kill and the pauses
      // in ReadLine.
      process_ = info.hProcess;
    }
    if (listReady) ::DeleteProcThreadAttributeList(list);
    // Closing the child's ends here leaves the child as the only writer of the output pipe. Once
    // it and any process inheriting from it exit, PeekNamedPipe fails, and that failure is
    // ReadLine's end of output.
    CloseOne(childIn);
    CloseOne(childOut);
    CloseOne(childErr);
  }
  // Closes stdin first, then terminates and reaps the child, then closes the read end.
  ~Impl() {
    CloseStdin();
    Kill();
    CloseOne(stdout_);
  }

  bool Started() const { return process_ != nullptr; }

  // Buffered lines are handed out first. Then the pipe is peeked and only the bytes already there
  // are read, so ReadFile never blocks past the deadline. Output after the last "\n" is not
  // returned as a line.
  std::string ReadLine(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      std::string line;
      if (TakeLine(buffer_, line)) return line;
      if (stdout_ == nullptr) return std::string();
      DWORD available = 0;
      // The peek fails once the pipe is broken. After stdout_ is closed, later calls return the
      // remaining buffered lines and then "" without waiting.
      if (!::PeekNamedPipe(stdout_, nullptr, 0, nullptr, &available, nullptr)) {
        CloseOne(stdout_);  // every writer has gone
        return std::string();
      }
      if (available > 0) {
        char chunk[4096];
        DWORD got = 0;
        // Reads min(available, 4096) bytes. For example, 10000 waiting bytes arrive as 4096 now
        // and the rest on later rounds.
        const DWORD want = available < sizeof chunk ? available : static_cast<DWORD>(sizeof chunk);
        if (!::ReadFile(stdout_, chunk, want, &got, nullptr) || got == 0) {
          CloseOne(stdout_);
          return std::string();
        }
        buffer_.append(chunk, got);
        continue;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return std::string();
      // A pause bounded by the deadline; it ends early when the child exits.
      const DWORD pause = left.count() < 10 ? static_cast<DWORD>(left.count()) : 10;
      // While the child runs, the wait itself is the pause. Once it has exited the wait returns at
      // once, so Sleep keeps the loop from spinning until the deadline.
      if (process_ == nullptr || ::WaitForSingleObject(process_, pause) == WAIT_OBJECT_0) ::Sleep(pause);
    }
  }

  void CloseStdin() { CloseOne(stdin_); }
  // Terminates with exit code 1, then reaps through Wait. A second call finds process_ null and
  // returns.
  void Kill() {
    if (process_ == nullptr) return;
    ::TerminateProcess(process_, 1);
    Wait();
  }
  // Gives -1 when the child never started or was already reaped, since each Wait closes the
  // handle. A crash status such as 0xC0000005 comes out negative after the cast to int.
  int Wait() {
    if (process_ == nullptr) return -1;
    ::WaitForSingleObject(process_, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(process_, &code);
    CloseOne(process_);
    return static_cast<int>(code);
  }

 private:
  HANDLE process_ = nullptr;
  HANDLE stdin_ = nullptr;
  HANDLE stdout_ = nullptr;
  std::string buffer_;
};

SpawnedChild::SpawnedChild(const std::string& program, const std::vector<std::string>& args, Errors errors)
    : impl_(std::make_unique<Impl>(program, args, errors, nullptr)) {}
// OutputFiles takes standard error to a file, so the Errors value passed here has no effect.
SpawnedChild::SpawnedChild(const std::string& program, const std::vector<std::string>& args, const OutputFiles& files)
    : impl_(std::make_unique<Impl>(program, args, Errors::Inherit, &files)) {}
SpawnedChild::~SpawnedChild() = default;
bool SpawnedChild::Started() const { return impl_->Started(); }
std::string SpawnedChild::ReadLine(std::chrono::milliseconds timeout) { return impl_->ReadLine(timeout); }
void SpawnedChild::CloseStdin() { impl_->CloseStdin(); }
// Windows has no signal to send, so this does nothing.
void SpawnedChild::Signal(int) {}
void SpawnedChild::Kill() { impl_->Kill(); }
int SpawnedChild::Wait() { return impl_->Wait(); }
