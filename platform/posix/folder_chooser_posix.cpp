/*
 * Finds zenity on the search path and runs it as a child process in folder-selection mode, then
 * returns the folder it prints. ChooseFolder builds one command line, quoting each text by the
 * rules the child helper splits on. It then polls the child's output with short timed reads,
 * calling whileOpen between reads so the caller can keep working while the dialog is open. A
 * nonzero exit or empty output counts as no choice and leaves `chosen` untouched.
 */
#include "platform/folder_chooser.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/child_process.h"
#include "platform/wide_text.h"

namespace Platform {
namespace {

std::string FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  // With PATH unset, only "/usr/bin" and "/bin" are searched.
  std::stringstream folders(path ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    // An empty PATH entry means the current folder, so "PATH=:/bin" tries "./zenity" first.
    const std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::string();
}

// A Windows-style command-line argument (the child helper splits with those rules).
std::wstring Quoted(const std::wstring& text) {
  std::wstring out = L"\"";
  for (wchar_t c : text) {
    if (c == L'"') out += L'\\';
    out += c;
  }
  return out + L"\"";
}

}  // namespace

bool HasFolderChooser() { return !FindOnPath("zenity").empty(); }

bool ChooseFolder(const std::wstring& title, const std::wstring& startFolder, std::wstring& chosen,
                  const std::function<void()>& whileOpen) {
  const std::string zenity = FindOnPath("zenity");
  if (zenity.empty()) return false;
  std::wstring line = Quoted(Utf8ToWideReplacing(zenity)) + L" --file-selection --directory --title=" + Quoted(title);
  if (!startFolder.empty()) line += L" --filename=" + Quoted(startFolder + L"/");
  ChildProcess chooser;
  if (!chooser.Start(line)) return false;
  std::string output;
  char buffer[512];
  for (;;) {
    const ChildProcess::ReadResult read = chooser.ReadOutput(buffer, sizeof buffer, 50);
    if (read.status == ChildProcess::ReadStatus::Data) output.append(buffer, read.bytes);
    // Any other status just loops for another read.
    if (read.status == ChildProcess::ReadStatus::EndOfFile || read.status == ChildProcess::ReadStatus::Failed) break;
    if (whileOpen) whileOpen();
  }
  if (chooser.WaitForExit() != 0) return false;
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
  // Output that was only line breaks counts as no choice.
  if (output.empty()) return false;
  chosen = Utf8ToWideReplacing(output);
  return true;
}

}  // namespace Platform
