// tour-package: a stand-in for the product's full installer package in the
// window tour under Wine, in portable C++ only. Given "/D=<folder>" (the
// rest of the line) it copies itself there as "Velmora.exe" and
// "uninst.ep" and reports progress in the package's line protocol; started
// as "Velmora.exe" (the product, from the finish page) it just exits.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// The download engines refuse packages below 1 MiB: this keeps the file big.
constexpr size_t kPayloadBytes = 1536 * 1024;
const char kPayload[kPayloadBytes] = {'V', 'e', 'l', 'm', 'o', 'r', 'a', '\n'};

void Say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const fs::path self = argc > 0 ? fs::path(argv[0]) : fs::path();
  if (self.filename() == "Velmora.exe") return 0;
  std::string folder;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (!folder.empty()) folder += " " + argument;
    else if (argument.rfind("/D=", 0) == 0) folder = argument.substr(3);
  }
  if (folder.empty()) {
    Say("Error=no installation folder given");
    return 4;
  }
  Say("Encode=UTF8");
  Say("Progress=0.1");
  std::error_code error;
  fs::create_directories(folder, error);
  const fs::path product = fs::path(folder) / "Velmora.exe";
  const fs::path uninstaller = fs::path(folder) / "uninst.ep";
  // An earlier installation's files are replaced.
  fs::remove(product, error);
  fs::remove(uninstaller, error);
  if (!fs::is_directory(folder) || !fs::copy_file(self, product, error) || !fs::copy_file(self, uninstaller, error)) {
    Say("Error=cannot write into " + folder);
    return 6;
  }
  Say("Progress=0.5");
  if (std::FILE* data = std::fopen((fs::path(folder) / "Velmora.dat").string().c_str(), "wb")) {
    std::fwrite(kPayload, 1, kPayloadBytes, data);
    std::fclose(data);
  }
  Say("InstallVersion=1.0.0");
  Say("InstPath=" + folder);
  Say("ExePath=" + product.string());
  Say("UninstEp=" + uninstaller.string());
  Say("StartupStyle=UserStartup");
  Say("Progress=1");
  Say("State=Success");
  return 0;
}
