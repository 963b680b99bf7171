// A fresh folder for what the installer is about to run (the package, the
// old uninstaller's copy): made new for each run, with an unpredictable
// name, writable only by this process's account (an elevated Windows
// process: administrators and SYSTEM alone), and removed with everything in
// it when the object goes. Unelevated code can neither plant a DLL beside
// what runs there nor swap the file between its check and its start, and
// the installation folder never holds the package.
//   POSIX:   a 0700 folder of the user's own under $XDG_RUNTIME_DIR (when it
//            is the user's and private), else the temp folder.
//   Windows: under the system's temp folder (%SystemRoot%\Temp) when
//            elevated, else the user's temp folder; a protected DACL, and no
//            reparse point on the way to it.
#pragma once
#include <memory>
#include <string>

namespace Platform {

class StagingFolder {
 public:
  // Null when no such folder can be made.
  static std::unique_ptr<StagingFolder> Create();
  // The same under `parent` with a given name (tests): null when anything
  // of that name exists already, a link included.
  static std::unique_ptr<StagingFolder> CreateAt(const std::wstring& parent, const std::wstring& name);

  // Removes the folder and what is in it (the installer puts only files
  // there); a link or a subfolder inside is removed itself, never entered.
  ~StagingFolder();
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;

  const std::wstring& Path() const { return path_; }

 private:
  explicit StagingFolder(std::wstring path) : path_(std::move(path)) {}
  std::wstring path_;
};

// "velmora-" and 32 random hexadecimal digits.
std::wstring NewStagingName();
// The folder Create() makes staging folders in (empty when there is none).
std::wstring StagingParentFolder();

}  // namespace Platform
