// "velmora-setup" as an administrator meets it on a console: a table of
// invocations with the exit code and the first words of standard output and
// of standard error each must give. Real processes, the loopback package
// server, and a loopback port that refuses connections.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

#include "tests/install/install_sandbox.h"
#include "tests/install/package_server.h"
#include "tests/support/loopback_socket.h"
#include "tests/support/target_platform.h"
#include "tests/support/spawned_child.h"
#include "utils/system_probes.h"

namespace {

// A loopback port that is bound but never listened on: every connection
// to it is refused at once, and no other program can take it meanwhile.
class RefusingPort {
 public:
  RefusingPort() : socket_(loopback_socket::BindRefusing(port_)) {}
  ~RefusingPort() {
    if (socket_ != loopback_socket::kInvalid) loopback_socket::Close(socket_);
  }
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;
  int Port() const { return port_; }

 private:
  uint16_t port_ = 0;
  loopback_socket::Handle socket_;
};

struct Outcome {
  int exitCode = -2;
  std::string out;
  std::string err;
};

class CommandLineTest : public InstallSandbox {
 protected:
  // Runs velmora-setup with `args` and `environment` ("NAME=value" words),
  // standard output and standard error each into its own file, as a shell's
  // redirections start it (the GUI-subsystem Windows program then writes to
  // those handles).
  Outcome Run(const std::vector<std::string>& args, const std::vector<std::string>& environment = {}) {
    const std::string out = (Root() / "out.txt").string();
    const std::string err = (Root() / "err.txt").string();
    std::vector<std::unique_ptr<EnvOverride>> overrides;
    for (const char* unset : {"DISPLAY", "WAYLAND_DISPLAY", "VELMORA_DEBUG"})
      overrides.push_back(std::make_unique<EnvOverride>(unset, nullptr));
    for (const std::string& word : environment) {
      const size_t equals = word.find('=');
      overrides.push_back(
          std::make_unique<EnvOverride>(word.substr(0, equals).c_str(), word.substr(equals + 1).c_str()));
    }
    std::vector<std::string> words = args;
    if (TargetIsWindows()) words.push_back("-requiresignedpackage=false");  // the demo package is unsigned
    Outcome outcome;
    SpawnedChild child(BinDir() + "/velmora-setup" + ExeSuffix(), words, SpawnedChild::OutputFiles{out, err});
    EXPECT_TRUE(child.Started());
    outcome.exitCode = child.Wait();
    while (!overrides.empty()) overrides.pop_back();  // newest first, so every value comes back
    outcome.out = Read(out);
    outcome.err = Read(err);
    return outcome;
  }
  // The file's text with Windows' "\r\n" line ends read as "\n".
  static std::string Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    std::string content = text.str();
    for (size_t at = content.find("\r\n"); at != std::string::npos; at = content.find("\r\n", at))
      content.erase(at, 1);
    return content;
  }
  std::string Folder() const { return (Root() / "Programs/Velmora").string(); }
  // Each row installs as if for the first time.
  void ForgetInstallations() {
    std::filesystem::remove_all(Root() / "home/.config/velmora-registry");
    ForgetUserRegistryKey(InstallationRecord::kRegistryKey);
    std::filesystem::remove_all(Folder());
  }
  static std::string Narrow(const std::wstring& ascii) { return std::string(ascii.begin(), ascii.end()); }

  DemoPackageServer server_;
};

TEST_F(CommandLineTest, InvocationsGiveTheirExitCodeAndFirstWords) {
  RefusingPort refusing;
  ASSERT_NE(refusing.Port(), 0);
  const std::string port = std::to_string(refusing.Port());
  const std::string refusedUrl = "http://127.0.0.1:" + port + "/software/458";
  const std::string log = (Root() / "support.log").string();
  const std::string url = "-downloadurl=" + Narrow(server_.Url());
  const std::string folder = "-instdir=" + Folder();
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> environment;
    int exitCode;
    std::string outStart;
    std::string errStart;  // empty: nothing at all on standard error
    bool errIsOneLine;
  };
  const std::string helpStart = "Usage: velmora-setup [options]";
  const std::string versionStart = std::string("velmora-setup 1.7.9 (") + (TargetIsWindows() ? "Windows " : "Linux ");
  const Case cases[] = {
      {{"--help"}, {}, 0, helpStart, "", true},
      {{"-help"}, {}, 0, helpStart, "", true},
      {{"-h"}, {}, 0, helpStart, "", true},
      {{"/?"}, {}, 0, helpStart, "", true},
      {{"-silent", "--help", url}, {}, 0, helpStart, "", true},
      {{"-version"}, {}, 0, versionStart, "", true},
      {{"--version"}, {}, 0, versionStart, "", true},
      {{"-silent", url, folder}, {}, 0, "1001\t1\t\n", "", true},
      {{"-silent", url, folder, "-fooo"}, {}, 0, "1001\t1\t\n", "velmora-setup: unknown option -fooo; see --help\n",
       true},
      {{"-silent", url, folder, "-downloadtype=abc"},
       {},
       0,
       "1001\t1\t\n",
       "velmora-setup: bad value in -downloadtype=abc (a whole number is expected); see --help\n",
       true},
      {{"-silent", "-downloadurl=" + refusedUrl, folder, "-log=" + log},
       {},
       1,
       "1001\t1\t\n1004\t-998\tLibCurl\n",
       "velmora-setup: download failed after 6 attempts: could not connect to 127.0.0.1 port " + port +
           "; the log is in " + log + "\n",
       true},
      {{"-silent", "-downloadurl=" + Narrow(server_.MissingUrl()), folder},
       {},
       1,
       "1001\t1\t\n1004\t-998\tLibCurl\n",
       "velmora-setup: download failed after 6 attempts: 127.0.0.1 answered HTTP 404 for " +
           Narrow(server_.MissingUrl()) + "\n",
       true},
      // Log records reach the console only when asked for.
      {{"-silent", "-downloadurl=" + refusedUrl, folder, "-verbose"}, {}, 1, "1001\t1\t\n", "<P", false},
      {{"-silent", url, folder}, {"VELMORA_DEBUG=1"}, 0, "1001\t1\t\n", "<P", false},
  };
  for (const Case& c : cases) {
    std::string invocation;
    for (const std::string& word : c.environment) invocation += word + " ";
    for (const std::string& word : c.args) invocation += word + " ";
    SCOPED_TRACE(invocation);
    // Help and version take no guard: they answer while another installer runs.
    std::unique_ptr<Utils::InstanceLock> otherInstaller;
    if (c.outStart == helpStart || c.outStart.rfind("velmora-setup", 0) == 0) {
      otherInstaller = std::make_unique<Utils::InstanceLock>(L"Installer_Velmora");
      ASSERT_TRUE(otherInstaller->Acquire());
    }
    ForgetInstallations();
    const Outcome outcome = Run(c.args, c.environment);
    EXPECT_EQ(outcome.exitCode, c.exitCode);
    EXPECT_EQ(outcome.out.substr(0, c.outStart.size()), c.outStart) << outcome.out;
    if (c.errStart.empty()) {
      EXPECT_EQ(outcome.err, "");
    } else {
      EXPECT_EQ(outcome.err.substr(0, c.errStart.size()), c.errStart) << outcome.err;
    }
    if (c.errIsOneLine) {
      EXPECT_LE(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    }
  }
  // The -log file holds the records the console did not get.
  std::ifstream records(log);
  std::string first;
  ASSERT_TRUE(std::getline(records, first));
  EXPECT_EQ(first.rfind("<P", 0), 0u) << first;
}

}  // namespace
