/*
 * Runs the old version's uninstaller on a worker thread and turns its output into stage callbacks.
 * Start fixes the command line and starts the worker. Run checks and pins the file, starts the
 * child, and feeds each decoded chunk to Parse, which emits progress, errors and verdicts.
 * codePage_ is shared across chunks, so an Encode= line changes how later chunks decode. When no
 * verdict arrived, Run reports one itself from how the process ended.
 */
#include "install/uninstaller.h"

#include "install/account_rights.h"
#include "install/child_output_reader.h"
#include "install/install_codes.h"
#include "install/protocol_values.h"
#include "platform/child_process.h"
#include "platform/code_page.h"
#include "platform/file_system.h"
#include "utils/text.h"


CUninstaller::CUninstaller(StageCallback callback, std::wstring uninstallerPath, std::wstring oldFolder)
    : callback_(std::move(callback)), uninstaller_(std::move(uninstallerPath)), oldFolder_(std::move(oldFolder)) {}

// The worker is reset first, while the callback and the paths its Run reads still exist.
CUninstaller::~CUninstaller() { worker_.reset(); }

std::wstring CUninstaller::BuildCommandLine(const std::wstring& uninstallerPath, const std::wstring& oldFolder,
                                            bool administratorAccount, bool elevated) {
  // The program's path is quoted (a path with blanks must not read as a
  // shorter program); the folder is not: the uninstaller reads everything
  // after "_?=" as the folder.
  return L"\"" + uninstallerPath + L"\" /S -adminact=" + (administratorAccount ? L"true" : L"false") +
         L" -authorizationact=" + (elevated ? L"true" : L"false") + L" -console=show _?=" + oldFolder;
}

void CUninstaller::Start() {
  // Built before the worker starts, so Run reads a finished commandLine_.
  commandLine_ = BuildCommandLine(uninstaller_, oldFolder_, ConsoleUserIsAdministrator(), ProcessIsElevated());
  worker_.reset();
  worker_ = std::make_unique<Utils::Thread>(this, L"UnInstaller", &CUninstaller::RunThread);
  worker_->Resume();
}

void CUninstaller::RunThread(void* self) { static_cast<CUninstaller*>(self)->Run(); }

void CUninstaller::Emit(int32_t code, double value, const std::wstring& text) {
  if (callback_) callback_(code, value, text.c_str());
}

void CUninstaller::Run() {
  if (!Platform::FileExists(uninstaller_)) {
    Emit(UNIST_CODE_FAIL, 1.0, L"可执行卸载文件不存在");
    return;
  }
  // The approved copy stays pinned until it has started.
  std::unique_ptr<Platform::PinnedFile> pin;
  if (trustCheck_) {
    pin = PinIfTrusted(uninstaller_, trustCheck_);
    if (!pin) {
      Emit(UNIST_CODE_FAIL, kRefusedUnsigned, kUninstallerNotTrustedText);
      return;
    }
  }
  Emit(UNIST_CODE_PROGRESS, 0.0);
  bool verdictSeen = false;
  bool crashed = false;
  {
    Platform::ChildProcess child;  // per-run state
    const bool started = child.Start(uninstaller_, commandLine_);  // the approved file, by its own path
    // Released right after the start attempt, on success and failure alike; the pin only has to
    // last until the process has started.
    pin.reset();
    if (!started) {
      Emit(UNIST_CODE_FAIL, 2.0);
      return;
    }
    ReadChildLines(child, [this, &verdictSeen](const std::string& bytes) {
      if (Parse(Utils::ToWide(bytes, codePage_)) != kVerdictNone) verdictSeen = true;
      return false;  // read on until the uninstaller ends
    });
    // The exit code is judged only for a crash. An ordinary non-zero exit without a verdict still
    // ends as success below.
    crashed = Platform::EndedAbnormally(child.WaitForExit());
  }
  if (verdictSeen) return;
  // An uninstaller killed without a verdict has not finished its work.
  if (crashed) {
    Emit(UNIST_CODE_ERROR, 0.0, L"安装包卸载失败");
  } else {
    Emit(UNIST_CODE_SUCCESS, 1.0);
  }
}

int32_t CUninstaller::Parse(const std::wstring& text) {
  int32_t verdict = kVerdictNone;
  for (const std::wstring& line : ProtocolLines(text)) {
    if (Utils::StartsWith(line, L"Progress=")) {
      double progress = 0.0;
      // A line without a number still reports progress 0.0.
      LeadingDouble(RestOfLine(line, L"Progress="), progress);
      Emit(UNIST_CODE_PROGRESS, progress);
    } else if (Utils::StartsWith(line, L"Error=")) {
      Emit(UNIST_CODE_ERROR, 0.0, RestOfLine(line, L"Error="));
      verdict = kVerdictFailure;
    } else if (Utils::StartsWith(line, L"State=")) {
      const std::wstring state = Utils::Trim(RestOfLine(line, L"State="));
      if (state == L"Success") {
        Emit(UNIST_CODE_SUCCESS, 0.0);
        verdict = kVerdictSuccess;
      } else if (state == L"Fail") {
        Emit(UNIST_CODE_ERROR, 0.0, L"安装包卸载失败");
        verdict = kVerdictFailure;
      }
    } else if (Utils::StartsWith(line, L"Encode=")) {
      // Only "UTF8" selects UTF-8 here; any other value, numeric code pages included, falls back
      // to 0. Text already decoded is not decoded again.
      codePage_ = Utils::Trim(RestOfLine(line, L"Encode=")) == L"UTF8" ? Platform::kCodePageUtf8 : 0u;
    }
  }
  // Later lines override earlier ones: Error= followed by State=Success returns success. A State=
  // other than Success or Fail leaves the verdict as it was.
  return verdict;
}
