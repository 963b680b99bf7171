// skin-view as a program, headless: a skin window of the embedded archive
// presents its first frame; a skin that cannot be built ends the process
// with exit code 1.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct ViewRun {
  int exitCode = -1;
  std::string out;
};

ViewRun SkinView(const std::string& arguments) {
  const char* bin = std::getenv("VELMORA_BIN_DIR");
  const std::string command =
      "SDL_VIDEODRIVER=dummy " + std::string(bin ? bin : ".") + "/skin-view " + arguments + " 2>/dev/null";
  ViewRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(SkinViewTest, EverySkinWindowPresentsAFrame) {
  for (const char* file : {"mainWnd.xml", "MessageBox1Wnd.xml", "MessageBox2Wnd.xml", "NetworkTipWnd.xml",
                           "exitTipWnd.xml", "InstalledPathTipWnd.xml"}) {
    const ViewRun run = SkinView(std::string("--first-frame ") + file);
    EXPECT_EQ(0, run.exitCode) << file;
    EXPECT_GT(std::atof(run.out.c_str()), 0.0) << file;
  }
}

TEST(SkinViewTest, MissingSkinFileEndsWithExitCode1) {
  EXPECT_EQ(1, SkinView("--first-frame NoSuchWnd.xml").exitCode);
}

}  // namespace
