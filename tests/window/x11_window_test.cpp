// A real X server (Xvfb, started here on a free display number) and a real
// X pointer click (xdotool): the skinned window receives "click" from the
// button in its caption band. Skips with the reason when Xvfb or xdotool
// is missing.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/clock.h"
#include "tests/window/window_test_support.h"

extern char** environ;

namespace SkinUI {
namespace {

using namespace Platform;

bool OnPath(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Xvfb picks a free display itself and writes its number to a pipe when it
// accepts connections.
class XvfbServer {
 public:
  bool Start() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", nullptr};
    const bool spawned = posix_spawnp(&pid_, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) == 0;
    close(fds[1]);
    std::string number;
    char c;
    while (spawned && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!spawned) pid_ = 0;
    if (number.empty()) return false;
    display_ = ":" + number;
    return true;
  }
  ~XvfbServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = 0;
  std::string display_;
};

int RunShell(const std::string& command) {
  const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One X server for the suite; each test has the window system to itself.
class X11WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) return;
    server_ = new XvfbServer;
    if (!server_->Start()) {
      delete server_;
      server_ = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    if (!OnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    ASSERT_NE(nullptr, server_) << "Xvfb did not start";
    setenv("DISPLAY", server_->Display().c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("WAYLAND_DISPLAY");
    ASSERT_TRUE(InitWindowSystem());
    EXPECT_EQ("x11", WindowSystemDriver());
  }
  void TearDown() override { ShutdownWindowSystem(); }
  const std::string& Display() const { return server_->Display(); }

  static XvfbServer* server_;
};

XvfbServer* X11WindowTest::server_ = nullptr;

// A window that presents a plain opaque colour instead of its skin.
class SolidWindow : public TestWindow {
 public:
  using TestWindow::TestWindow;

 protected:
  intptr_t HandleMessage(unsigned message, uintptr_t wParam, intptr_t lParam) override {
    if (message != WM_PAINT) return TestWindow::HandleMessage(message, wParam, lParam);
    const PixelRect dirty = TakeDirtyRect(GetHWND());
    int width = 0, height = 0;
    GetClientPixelSize(GetHWND(), width, height);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0xFFFF0000u);
    PresentPixels(GetHWND(), pixels.data(), width, height, dirty);
    painted = true;
    return 0;
  }

 public:
  bool painted = false;
};

// The screen pixel at (x, y) as "#RRGGBB", read with xwd and ImageMagick.
std::string ScreenPixel(const std::string& display, int x, int y) {
  const std::string command = "DISPLAY=" + display + " xwd -root -silent | convert xwd:- -crop 1x1+" +
                              std::to_string(x) + "+" + std::to_string(y) + " txt:- | grep -o '#[0-9A-F]\\{6\\}'";
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[64];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

TEST_F(X11WindowTest, PresentedPixelsReachTheScreenInsideTheRoundCornerShape) {
  if (!OnPath("xwd") || !OnPath("convert")) GTEST_SKIP() << "xwd or ImageMagick is not installed";
  SolidWindow window(L"<Window size=\"200,100\" roundcorner=\"40,40\"><VerticalLayout /></Window>");
  window.Open();
  ASSERT_TRUE(window.painted);
  const PixelRect rect = GetWindowRect(window.GetHWND());
  EXPECT_EQ("#FF0000", ScreenPixel(Display(), rect.left + 100, rect.top + 50));
  EXPECT_NE("#FF0000", ScreenPixel(Display(), rect.left + 1, rect.top + 1));  // cut off by the shape
  EXPECT_EQ("#FF0000", ScreenPixel(Display(), rect.left + 20, rect.top + 1));
}

TEST_F(X11WindowTest, RealPointerClickOnACaptionButtonSendsClick) {
  {
    TestWindow window(kFormMarkup);
    window.Open();
    const PixelRect rect = GetWindowRect(window.GetHWND());
    const double scale = WindowScale();
    // The centre of "okBtn" (260..300 × 0..30) on the screen.
    const int x = rect.left + static_cast<int>(280 * scale), y = rect.top + static_cast<int>(15 * scale);
    ASSERT_EQ(0, RunShell("DISPLAY=" + Display() + " xdotool mousemove --sync " + std::to_string(x) + " " +
                     std::to_string(y) + " click 1"));
    // The X events are in the connection already; a timer bounds the wait.
    SetTimer(window.GetHWND(), 250, 50);
    const uint64_t deadline = TickCount64() + 10000;
    Message message;
    while (window.log.empty() && TickCount64() < deadline && GetMessage(message)) TranslateAndDispatch(message);
    EXPECT_EQ(std::vector<std::wstring>{L"click:okBtn"}, window.log);
  }
}

}  // namespace
}  // namespace SkinUI
