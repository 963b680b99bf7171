/*
 * Provides the demo package's roles in one binary. RunDemoProgram picks the product, the
 * uninstaller or the package by the name it was started under and by any "_?=" argument. The
 * package and uninstaller wrap InstallPayload or RemovePayload in a DemoPart and pass it to
 * RunDemoScript with a script path from DemoScriptPath. A "--hold-until=" argument turns either
 * into a waiting grandchild first. Installing copies this binary in as product and uninstaller,
 * writes data files and a manifest of their names, and reports progress as key=value lines;
 * removing deletes only the names listed in that manifest.
 */
#include "tools/demo-package/demo_programs.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "tools/demo-package/demo_script.h"
#include "tools/demo-package/demo_system.h"

namespace {

// The list of what the package put into the folder, read by the uninstaller.
const char* const kManifest = ".velmora-demo-files";

// The product's data file. It is initialised, so it is stored in the binary
// and makes the package as big as a real one must be for the download
// engines, which refuse packages below 1 MiB.
constexpr size_t kProductDataBytes = 1536 * 1024;
const char kProductData[kProductDataBytes] = {'V', 'e', 'l', 'm', 'o', 'r', 'a', '\n'};

std::vector<std::string> Arguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "<key><folder>" may have been split at blanks; the folder is the rest of the line.
std::string TrailingValue(const std::vector<std::string>& arguments, const std::string& key) {
  // Starting at 1 skips argv[0]; the first argument with the key wins and all later ones are
  // joined back with single spaces, so "/D=C:\My" "Apps" gives "C:\My Apps".
  for (size_t i = 1; i < arguments.size(); ++i) {
    if (arguments[i].rfind(key, 0) != 0) continue;
    std::string value = arguments[i].substr(key.size());
    for (size_t j = i + 1; j < arguments.size(); ++j) value += " " + arguments[j];
    return value;
  }
  return "";
}

std::string OptionValue(const std::vector<std::string>& arguments, const std::string& key) {
  // Unlike TrailingValue, only the text of that one argument is taken.
  for (size_t i = 1; i < arguments.size(); ++i)
    if (arguments[i].rfind(key, 0) == 0) return arguments[i].substr(key.size());
  return "";
}

bool MakeDirectories(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  // Success is judged by the directory existing afterwards, so an existing folder passes.
  return std::filesystem::is_directory(path, error);
}

bool CopySelf(const std::string& target) {
  std::ifstream in(DemoSelfPath(), std::ios::binary);
  // The copy is written under ".part" and renamed, so a half-written file never stands under the
  // target name.
  const std::string temporary = target + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
    // A failed read or write leaves out in a failed state, which ends the copy before the rename.
    if (!out) return false;
  }
  std::error_code error;
  // owner_all lets the owner run the copy; rename resets error on success, so the result reports
  // the rename alone.
  std::filesystem::permissions(temporary, std::filesystem::perms::owner_all, error);
  std::filesystem::rename(temporary, target, error);
  return !error;
}

std::string Join(const std::string& folder, const std::string& name) { return folder + kDemoPathSeparator + name; }

void Say(bool announce, const std::string& line) {
  // Error lines are passed true, so they print even in a run without announcements.
  if (announce) WriteOut(line + DemoLineEnd());
}

int InstallPayload(const std::vector<std::string>& arguments, bool announce) {
  // An "-instdir=" value takes precedence over "/D=", which is read as the rest of the line.
  std::string folder = OptionValue(arguments, "-instdir=");
  if (folder.empty()) folder = TrailingValue(arguments, "/D=");
  if (folder.empty()) {
    Say(true, "Error=no installation folder given");
    return 4;
  }
  Say(announce, "Encode=UTF8");
  Say(announce, "Progress=0.1");
  if (!MakeDirectories(folder)) {
    Say(true, "Error=cannot create " + folder);
    return 5;
  }
  const std::string product = Join(folder, "Velmora.exe");
  const std::string uninstaller = Join(folder, "uninst.ep");
  const std::string readme = Join(folder, "readme.txt");
  // Both files are this same binary; RunDemoProgram later tells them apart by file name.
  if (!CopySelf(product) || !CopySelf(uninstaller)) {
    Say(true, "Error=cannot write into " + folder);
    return 6;
  }
  Say(announce, "Progress=0.5");
  std::ofstream(readme) << "Velmora demo installation\n";
  std::ofstream(Join(folder, "Velmora.dat"), std::ios::binary).write(kProductData, kProductDataBytes);
  // Where the package ran from, for tests of where the installer stages it.
  std::ofstream(Join(folder, "started-from.txt"), std::ios::binary) << DemoSelfPath() << "\n";
  std::ofstream manifest(Join(folder, kManifest), std::ios::trunc);
  // Lists, one per line, every name this install wrote, for RemovePayload to delete.
  manifest << "Velmora.exe\nuninst.ep\nreadme.txt\nVelmora.dat\nstarted-from.txt\n";
  manifest.close();
  Say(announce, "InstallVersion=1.0.0");
  Say(announce, "InstPath=" + folder);
  Say(announce, "ExePath=" + product);
  Say(announce, "UninstEp=" + uninstaller);
  Say(announce, "StartUrl=https://www.velmora.example/category/toturial");
  Say(announce, "StartupStyle=UserStartup");
  Say(announce, "Progress=1");
  Say(announce, "State=Success");
  return 0;
}

int RemovePayload(const std::vector<std::string>& arguments, bool announce) {
  // The folder runs from "_?=" to the end of the line, as "/D=" does when installing.
  const std::string folder = TrailingValue(arguments, "_?=");
  if (folder.empty()) {
    Say(true, "Error=no installation folder given");
    return 4;
  }
  Say(announce, "Progress=0.1");
  std::error_code ignored;
  {
    std::ifstream manifest(Join(folder, kManifest));
    std::string name;
    // Names containing a slash or backslash are skipped, so only entries directly inside the
    // folder are removed; a missing manifest removes nothing.
    while (std::getline(manifest, name))
      if (!name.empty() && name.find_first_of("/\\") == std::string::npos)
        std::filesystem::remove(Join(folder, name), ignored);
  }
  std::filesystem::remove(Join(folder, kManifest), ignored);
  Say(announce, "Progress=0.9");
  std::filesystem::remove(folder, ignored);  // only when nothing else is left in it
  Say(announce, "State=Success");
  return 0;
}

// The grandchild a script leaves behind (see LeaveGrandchildUntil) is this
// program again: it only waits, whichever part started it.
bool RanAsGrandchild(const std::vector<std::string>& arguments) {
  const std::string holdUntil = OptionValue(arguments, "--hold-until=");
  if (holdUntil.empty()) return false;
  WaitForFile(holdUntil);
  return true;
}

}  // namespace

int RunDemoPackage(int argc, char** argv) {
  const std::vector<std::string> arguments = Arguments(argc, argv);
  if (RanAsGrandchild(arguments)) return 0;
  // The announce flag passed to the part reaches every Say in InstallPayload.
  DemoPart part{[&arguments](bool announce) { return InstallPayload(arguments, announce); }};
  return RunDemoScript(DemoScriptPath(arguments, "VELMORA_DEMO_PACKAGE_SCRIPT"), arguments, part);
}

int RunDemoUninstaller(int argc, char** argv) {
  const std::vector<std::string> arguments = Arguments(argc, argv);
  if (RanAsGrandchild(arguments)) return 0;
  DemoPart part{[&arguments](bool announce) { return RemovePayload(arguments, announce); }};
  return RunDemoScript(DemoScriptPath(arguments, "VELMORA_DEMO_UNINSTALLER_SCRIPT"), arguments, part);
}

int RunDemoProduct(int argc, char** argv) {
  const std::string until = OptionValue(Arguments(argc, argv), "--run-until=");
  // Without "--run-until=" the product prints its version and exits; with it, it waits on that
  // file through WaitForFile.
  if (until.empty()) {
    WriteOut("Velmora demo product 1.0.0\n");
    return 0;
  }
  WaitForFile(until);
  return 0;
}

int RunDemoProgram(int argc, char** argv) {
  const std::vector<std::string> arguments = Arguments(argc, argv);
  const std::string name = argc > 0 ? BaseName(argv[0]) : "";
  if (name == "Velmora.exe") return RunDemoProduct(argc, argv);
  // Either uninstaller name, or any argument starting with "_?=", selects removal; Velmora.exe is
  // checked first, so the product name never uninstalls.
  bool uninstall = name == "uninst.ep" || name == "Velmora_un_asa.exe";
  for (size_t i = 1; i < arguments.size(); ++i) uninstall = uninstall || arguments[i].rfind("_?=", 0) == 0;
  return uninstall ? RunDemoUninstaller(argc, argv) : RunDemoPackage(argc, argv);
}
