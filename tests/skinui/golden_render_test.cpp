// Golden renders: every window of tests/skinui/golden/renders.txt rendered
// by skin-dump --png and compared with its committed reference, allowing
// small differences (font rasteriser versions, rounding) but not misplaced
// or missing text, images or colours.
// Also skin-dump --png itself: the scale and its refusals of bad options.
// Regenerate the references with scripts/update-golden-renders.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "skinui/skin_image.h"
#include "tests/support/scratch_folder.h"

namespace {

const std::string kGoldenDir = VELMORA_GOLDEN_DIR;

struct Render {
  std::string name;
  std::string arguments;
};

std::vector<Render> ListedRenders() {
  std::vector<Render> renders;
  std::ifstream list(kGoldenDir + "/renders.txt");
  std::string line;
  while (std::getline(list, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t space = line.find(' ');
    if (space == std::string::npos) continue;
    renders.push_back(Render{line.substr(0, space), line.substr(space + 1)});
  }
  return renders;
}

SkinUI::SkinImagePtr LoadPng(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return SkinUI::DecodeSkinImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0);
}

// Single-quoted for the shell; the arguments carry backslashes and CJK text.
std::string Quoted(const std::string& arguments) {
  std::istringstream words(arguments);
  std::string word, out;
  while (words >> word) out += " '" + word + "'";
  return out;
}

TEST(GoldenRender, EveryWindowMatchesItsReference) {
  const std::vector<Render> renders = ListedRenders();
  ASSERT_GE(renders.size(), 6u);
  ScratchFolder scratch;
  const char* bin = std::getenv("VELMORA_BIN_DIR");
  for (const Render& render : renders) {
    SCOPED_TRACE(render.name);
    const std::string output = (scratch.Path() / (render.name + ".png")).string();
    const std::string command =
        std::string(bin ? bin : ".") + "/skin-dump --png '" + output + "'" + Quoted(render.arguments);
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const SkinUI::SkinImagePtr actual = LoadPng(output);
    const SkinUI::SkinImagePtr expected = LoadPng(kGoldenDir + "/" + render.name + ".png");
    ASSERT_TRUE(actual && expected);
    ASSERT_EQ(actual->width, expected->width);
    ASSERT_EQ(actual->height, expected->height);
    // A pixel differs when a channel is off by more than 24; at most 0.3 %
    // of the pixels may (a few glyph edges), and none may be far off in bulk.
    size_t differing = 0;
    for (size_t i = 0; i < actual->pixels.size(); ++i) {
      for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((actual->pixels[i] >> shift) & 0xFF);
        const int b = static_cast<int>((expected->pixels[i] >> shift) & 0xFF);
        if (std::abs(a - b) > 24) {
          ++differing;
          break;
        }
      }
    }
    EXPECT_LE(differing, actual->pixels.size() * 3 / 1000)
        << differing << " pixels differ; if the change is deliberate, run scripts/update-golden-renders";
  }
}

TEST(GoldenRender, ScaleAndBadOptions) {
  ScratchFolder scratch;
  const char* bin = std::getenv("VELMORA_BIN_DIR");
  const std::string output = (scratch.Path() / "out.png").string();
  auto run = [&](const std::string& arguments) {
    const std::string command = std::string(bin ? bin : ".") + "/skin-dump --png '" + output + "' " + arguments +
                                " 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  ASSERT_EQ(run("--scale 2 exitTipWnd.xml"), 0);
  const SkinUI::SkinImagePtr doubled = LoadPng(output);
  ASSERT_TRUE(doubled);
  EXPECT_EQ(doubled->width, 720);
  EXPECT_EQ(doubled->height, 360);
  struct Case {
    const char* arguments;
    int exitCode;
  } cases[] = {
      {"--value closebtn=3 exitTipWnd.xml", 1},     // not a progress bar
      {"--set nosuch.text=x exitTipWnd.xml", 1},    // no such control
      {"--set closebtn exitTipWnd.xml", 2},         // not CONTROL.ATTRIBUTE=VALUE
      {"--scale 0 exitTipWnd.xml", 2},              // scale out of range
      {"--select mainTabLt=9 mainWnd.xml", 1},      // no such page
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.arguments), c.exitCode) << c.arguments;
}

}  // namespace
