// The real installer (velmora-setup.exe in its own process) as a screen
// reader meets it: its window's object taken across processes through the
// system's client calls, the start page read, the install started by the
// object's default action alone and followed to the finish page. The
// installer runs as a user saved it, beside DLLs planted under the
// accessibility DLL's name, which must never load.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "flow/installation_record.h"
#include "platform/accessibility_client.h"
#include "platform/registry_store.h"
#include "tests/install/install_sandbox.h"
#include "tests/install/package_server.h"
#include "tests/support/env_override.h"
#include "tests/support/spawned_child.h"

namespace {

using namespace Platform;

// Asks `done` again, every 50 ms (each probe is a round of calls into the
// other process), until it holds or `limit` passes.
bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

const AccessibleElement* Named(const std::vector<AccessibleElement>& elements, const std::wstring& name) {
  for (const AccessibleElement& element : elements)
    if (element.name == name) return &element;
  return nullptr;
}

bool Inside(const PixelRect& inner, const PixelRect& outer) {
  return !inner.IsEmpty() && inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

class InstallerAccessibilityTest : public InstallSandbox {
 protected:
  ~InstallerAccessibilityTest() override {
    // The window installs into the default folder, outside the sandbox.
    const auto installed = ReadUserRegistryString(InstallationRecord::kRegistryKey, L"InstallPath");
    std::error_code ignored;
    if (installed) std::filesystem::remove_all(std::filesystem::path(*installed), ignored);
  }
  // The installer copied into a Downloads folder with a planted oleacc.dll beside it.
  std::filesystem::path SavedInstallerWithPlantedDll() {
    const std::filesystem::path downloads = Root() / "Downloads";
    std::filesystem::create_directories(downloads);
    std::filesystem::copy_file(BinDir() + "/velmora-setup.exe", downloads / "velmora-setup.exe");
    std::filesystem::copy_file(BinDir() + "/planted.dll", downloads / "oleacc.dll");
    return downloads / "velmora-setup.exe";
  }

  DemoPackageServer server_;
};

TEST_F(InstallerAccessibilityTest, AClientReadsTheStartPageAndInstallsThroughTheDefaultAction) {
  const std::filesystem::path installer = SavedInstallerWithPlantedDll();
  // Windows' search order, the program's folder first, for the planted DLL.
  const char* earlier = std::getenv("WINEDLLOVERRIDES");
  const std::string overrides = (earlier != nullptr ? std::string(earlier) + ";" : std::string()) + "oleacc=n,b";
  EnvOverride searchOrder("WINEDLLOVERRIDES", overrides.c_str());
  const std::wstring url = server_.Url();
  SpawnedChild setup(installer.string(),
                     {"-downloadurl=" + std::string(url.begin(), url.end()), "-requiresignedpackage=false",
                      "-isenableappanalytics=false", "-language=1"});
  ASSERT_TRUE(setup.Started());
  WindowHandle window = 0;
  ASSERT_TRUE(WaitFor([&] { return (window = FindTopLevelWindow(L"", L"Velmora")) != 0; }, std::chrono::seconds(60)))
      << "the installer's window did not appear";

  AccessibleEventWatch watch;
  ASSERT_TRUE(watch.Watching());
  AccessibilityClient client(window);
  ASSERT_TRUE(client.Connected());
  std::vector<AccessibleElement> children;
  ASSERT_TRUE(WaitFor([&] { return Named(children = client.Children(), L"立即安装") != nullptr; },
                      std::chrono::seconds(30)));
  AccessibleElement self;
  ASSERT_TRUE(client.Read(0, self));
  EXPECT_EQ(self.role, AccessibleRole::kWindow);
  EXPECT_FALSE(self.name.empty());
  EXPECT_NE(self.states & kAccessibleFocusable, 0u);

  const struct {
    const wchar_t* name;
    AccessibleRole role;
    uint32_t states;  // must be set
    const wchar_t* action;
  } expected[] = {
      {L"立即安装", AccessibleRole::kPushButton, kAccessibleFocusable, L"Press"},
      {L"已同意", AccessibleRole::kCheckBox, kAccessibleChecked, L"Uncheck"},
      {L"最小化", AccessibleRole::kPushButton, 0, L"Press"},
      {L"关闭", AccessibleRole::kPushButton, 0, L"Press"},
  };
  for (const auto& control : expected) {
    SCOPED_TRACE(std::filesystem::path(control.name).string());
    const AccessibleElement* element = Named(children, control.name);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->role, control.role);
    EXPECT_EQ(element->states & control.states, control.states);
    EXPECT_EQ(element->states & (kAccessibleDisabled | kAccessibleInvisible), 0u);
    EXPECT_EQ(element->defaultAction, control.action);
    EXPECT_TRUE(Inside(element->screenBounds, self.screenBounds));
  }

  // The button's middle, in screen pixels, is the button.
  const AccessibleElement install = *Named(children, L"立即安装");
  EXPECT_EQ(client.HitTest((install.screenBounds.left + install.screenBounds.right) / 2,
                           (install.screenBounds.top + install.screenBounds.bottom) / 2),
            install.id);
  ASSERT_TRUE(client.DoDefaultAction(install.id));
  ASSERT_TRUE(WaitFor([&] { return Named(children = client.Children(), L"立即体验") != nullptr; },
                      std::chrono::seconds(120)))
      << "the finish page never came";
  // The finish page's button was announced to the event hook of this process.
  const int finish = Named(children, L"立即体验")->id;
  EXPECT_TRUE(WaitFor(
      [&] {
        for (const ObservedAccessibleEvent& event : watch.Events())
          if (event.what == "show" && event.window == window && event.id == finish) return true;
        return false;
      },
      std::chrono::seconds(10)));
  const auto installed = ReadUserRegistryString(InstallationRecord::kRegistryKey, L"InstallPath");
  ASSERT_TRUE(installed.has_value());
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(*installed) / "Velmora.exe"));
  EXPECT_FALSE(std::filesystem::exists(installer.parent_path() / "oleacc.dll.loaded"));
}

}  // namespace
