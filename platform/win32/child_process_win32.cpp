// Windows ChildProcess: CreateProcessW with three anonymous pipes whose
// child ends alone are inheritable (handed over through the startup info's
// handle list), a hidden window, and GetExitCodeProcess, which already
// reports STILL_ACTIVE (259) while the child runs. Reads with a timeout poll
// PeekNamedPipe, since anonymous pipes have no overlapped mode.
#include <windows.h>

#include <vector>

#include "platform/child_process.h"

namespace Platform {
namespace {

struct PipePair {
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
};

void CloseOne(HANDLE& handle) {
  if (handle != nullptr) ::CloseHandle(handle);
  handle = nullptr;
}

void ClosePipe(PipePair& pipe) {
  CloseOne(pipe.readEnd);
  CloseOne(pipe.writeEnd);
}

// A pipe whose one end (the child's) is inheritable.
bool MakePipe(PipePair& pipe, bool childReads) {
  SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  if (!::CreatePipe(&pipe.readEnd, &pipe.writeEnd, &attributes, 0)) return false;
  // The end the parent keeps loses its inherit flag, so only the child's end can pass to the
  // child: for the input pipe (childReads true) the parent keeps the write end, and for the output
  // and error pipes it keeps the read end.
  HANDLE ours = childReads ? pipe.writeEnd : pipe.readEnd;
  return ::SetHandleInformation(ours, HANDLE_FLAG_INHERIT, 0) != FALSE;
}

}  // namespace

// The Windows state behind ChildProcess: the pipes and the process handle.
class ChildProcess::Impl {
 public:
  // Closing the process handle does not end the child; it only drops this object's reference to
  // it.
  ~Impl() {
    ClosePipe(error_);
    ClosePipe(output_);
    ClosePipe(input_);
    CloseOne(process_);
  }
  bool Start(const std::wstring& program, const std::wstring& commandLine);
  ReadResult ReadOutput(char* buffer, size_t capacity, int timeoutMs);
  uint32_t ExitCode();
  uint32_t WaitForExit();
  void DrainErrorPipe();

  PipePair error_;
  PipePair output_;
  PipePair input_;
  HANDLE process_ = nullptr;
  // Stays -1 until a Start succeeds.
  int pid_ = -1;
};

bool ChildProcess::Impl::Start(const std::wstring& program, const std::wstring& commandLine) {
  // A second Start on the same object is refused. An empty command line is refused, and so is one
  // longer than kMaxCommandLineChars, since the copy below must fit its buffer with room for the
  // terminator.
  if (process_ != nullptr || commandLine.empty() || commandLine.size() > kMaxCommandLineChars) return false;
  // If any pipe fails, all three are closed, because an earlier pair may already be open.
  if (!MakePipe(error_, false) || !MakePipe(output_, false) || !MakePipe(input_, true)) {
    ClosePipe(error_);
    ClosePipe(output_);
    ClosePipe(input_);
    return false;
  }

  // Only the three child ends are inherited, whatever else is inheritable.
  HANDLE inherited[3] = {input_.readEnd, output_.writeEnd, error_.writeEnd};
  // The first call only reports the size the list needs in listBytes; it is expected to fail.
  SIZE_T listBytes = 0;
  ::InitializeProcThreadAttributeList(nullptr, 1, 0, &listBytes);
  std::vector<unsigned char> listMemory(listBytes);
  auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(listMemory.data());
  const bool listReady = ::InitializeProcThreadAttributeList(list, 1, 0, &listBytes) &&
                         ::UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                                     sizeof inherited, nullptr, nullptr);

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
  startup.StartupInfo.wShowWindow = SW_HIDE;
  startup.StartupInfo.hStdInput = input_.readEnd;
  startup.StartupInfo.hStdOutput = output_.writeEnd;
  startup.StartupInfo.hStdError = error_.writeEnd;
  // If the list could not be built, it is left out, and CreateProcessW with inheritance on then
  // passes every inheritable handle.
  if (listReady) startup.lpAttributeList = list;

  // CreateProcessW may write into the command line.
  wchar_t line[kMaxCommandLineChars + 1] = {};
  commandLine.copy(line, commandLine.size());
  PROCESS_INFORMATION info{};
  const DWORD flags = CREATE_NO_WINDOW | (listReady ? EXTENDED_STARTUPINFO_PRESENT : 0);
  // A named program is started as itself, never searched for by the line.
  const wchar_t* application = program.empty() ? nullptr : program.c_str();
  const BOOL started = ::CreateProcessW(application, line, nullptr, nullptr, TRUE, flags, nullptr, nullptr,
                                        &startup.StartupInfo, &info);
  // The list is needed only for the CreateProcessW call.
  if (listReady) ::DeleteProcThreadAttributeList(list);

  // The parent drops its copies of the child ends, successful or not. After this the child holds
  // the only write ends, so its exit breaks the pipes and reads see end of file.
  CloseOne(input_.readEnd);
  CloseOne(output_.writeEnd);
  CloseOne(error_.writeEnd);
  if (!started) {
    ClosePipe(error_);
    ClosePipe(output_);
    ClosePipe(input_);
    return false;
  }
  ::CloseHandle(info.hThread);
  process_ = info.hProcess;
  pid_ = static_cast<int>(info.dwProcessId);
  return true;
}

void ChildProcess::Impl::DrainErrorPipe() {
  DWORD available = 0;
  // A failed peek is taken as the child having closed its end; the handle is closed so ReadOutput
  // stops draining.
  if (!::PeekNamedPipe(error_.readEnd, nullptr, 0, nullptr, &available, nullptr)) {
    CloseOne(error_.readEnd);  // the child closed its end
    return;
  }
  // Standard error is read and thrown away so that a child writing much to it does not stall on a
  // full pipe.
  char discard[4096];
  while (available > 0) {
    DWORD got = 0;
    // Reads at most the smaller of what is waiting and the 4096-byte buffer, e.g. 10000 waiting
    // gives 4096, 4096, then 1808.
    const DWORD want = available < sizeof discard ? available : static_cast<DWORD>(sizeof discard);
    if (!::ReadFile(error_.readEnd, discard, want, &got, nullptr) || got == 0) {
      CloseOne(error_.readEnd);
      return;
    }
    available -= got;
  }
}

ChildProcess::ReadResult ChildProcess::Impl::ReadOutput(char* buffer, size_t capacity, int timeoutMs) {
  ReadResult result;
  if (output_.readEnd == nullptr || capacity == 0) return result;
  // A zero or negative timeout makes the deadline now, so the pipe is peeked once and Timeout
  // follows if nothing waits. With 250 ms the loop peeks about every 5 ms until data arrives or
  // the deadline passes.
  const ULONGLONG deadline = ::GetTickCount64() + static_cast<ULONGLONG>(timeoutMs > 0 ? timeoutMs : 0);
  for (;;) {
    if (error_.readEnd != nullptr) DrainErrorPipe();
    DWORD available = 0;
    if (!::PeekNamedPipe(output_.readEnd, nullptr, 0, nullptr, &available, nullptr)) {
      const DWORD error = ::GetLastError();
      // A broken pipe means every write end is closed: end of file. Any other failure returns the
      // result as it was constructed.
      if (error == ERROR_BROKEN_PIPE) {
        result.status = ReadStatus::EndOfFile;
        return result;
      }
      return result;
    }
    if (available > 0) {
      DWORD got = 0;
      // With capacity 4096 and 10000 bytes waiting, 4096 are read and the rest waits for the next
      // call.
      const DWORD want = capacity < available ? static_cast<DWORD>(capacity) : available;
      if (!::ReadFile(output_.readEnd, buffer, want, &got, nullptr)) {
        if (::GetLastError() == ERROR_BROKEN_PIPE) result.status = ReadStatus::EndOfFile;
        return result;
      }
      // A read of zero bytes is treated as end of file.
      result.status = got == 0 ? ReadStatus::EndOfFile : ReadStatus::Data;
      result.bytes = got;
      return result;
    }
    if (::GetTickCount64() >= deadline) {
      result.status = ReadStatus::Timeout;
      return result;
    }
    ::Sleep(5);  // anonymous pipes cannot be waited on
  }
}

uint32_t ChildProcess::Impl::ExitCode() {
  // Before a start, or when the query fails, the answer is kStillActive, the same as for a running
  // child.
  if (process_ == nullptr) return kStillActive;
  DWORD code = kStillActive;
  if (!::GetExitCodeProcess(process_, &code)) return kStillActive;
  return code;
}

uint32_t ChildProcess::Impl::WaitForExit() {
  if (process_ == nullptr) return kStillActive;
  ::WaitForSingleObject(process_, INFINITE);
  // After the unbounded wait the exit code is final.
  return ExitCode();
}

ChildProcess::ChildProcess() : impl_(std::make_unique<Impl>()) {}
ChildProcess::~ChildProcess() = default;
// With no program, CreateProcessW takes the program from the start of the command line.
bool ChildProcess::Start(const std::wstring& commandLine) { return impl_->Start(std::wstring(), commandLine); }
bool ChildProcess::Start(const std::wstring& program, const std::wstring& commandLine) {
  // This form requires a program name; an empty one is refused before Impl is reached.
  return !program.empty() && impl_->Start(program, commandLine);
}
ChildProcess::ReadResult ChildProcess::ReadOutput(char* buffer, size_t capacity, int timeoutMs) {
  return impl_->ReadOutput(buffer, capacity, timeoutMs);
}
uint32_t ChildProcess::ExitCode() { return impl_->ExitCode(); }
uint32_t ChildProcess::WaitForExit() { return impl_->WaitForExit(); }
bool ChildProcess::HasExited() {
  // A zero-timeout wait tests without blocking; the process handle is signalled only once the
  // child has ended. An object that never started answers false.
  return impl_->process_ != nullptr && ::WaitForSingleObject(impl_->process_, 0) == WAIT_OBJECT_0;
}
bool ChildProcess::Started() const { return impl_->process_ != nullptr; }
int ChildProcess::ProcessId() const { return impl_->pid_; }

}  // namespace Platform
