// Every window laid out in every language, through skin-dump --language:
// no text is wider than its control (less its text padding) nor a wrapped
// text higher, at scale 1 and 2, on every page and prompt, with each text
// the windows set from code. In zh-CN the windows are what they were
// before the languages came (the reference dumps in golden/zh-CN-reference).
// A line of text must also lie within what its ancestors show of it.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

const char* const kLocales[] = {"en-US", "zh-CN", "zh-TW", "id-ID", "tr-TR", "de-DE", "fr-FR",
                                "es-ES", "pt-PT", "ja-JP", "ko-KR", "pl-PL", "nl-NL", "it-IT"};

std::vector<nlohmann::json> SkinDump(const std::string& arguments) {
  const char* bin = std::getenv("VELMORA_BIN_DIR");
  const std::string command = std::string(bin ? bin : ".") + "/skin-dump " + arguments;
  std::vector<nlohmann::json> controls;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return controls;
  std::string line;
  for (int c; (c = std::fgetc(pipe)) != EOF;) {
    if (c != '\n') {
      line += static_cast<char>(c);
      continue;
    }
    controls.push_back(nlohmann::json::parse(line, nullptr, false));
    line.clear();
  }
  EXPECT_EQ(pclose(pipe), 0) << command;
  return controls;
}

// What each window shows: the main window's pages (with the hint shown),
// the prompts, and the generic prompts with each text the window puts in.
std::map<std::string, std::string> Views() {
  std::map<std::string, std::string> views = {
      {"start", "--set tipLbl.visible=true mainWnd.xml"},
      {"custom", "--select mainTabLt=1 --select titleTabLt=1 mainWnd.xml"},
      {"progress", "--select mainTabLt=2 --text progressLb=214 mainWnd.xml"},
      {"finish", "--select mainTabLt=3 --select titleTabLt=2 mainWnd.xml"},
      {"exit", "exitTipWnd.xml"},
      {"installed", "InstalledPathTipWnd.xml"},
      {"network", "NetworkTipWnd.xml"},
      {"list", "--select mainTabLt=1 --open-list languageCombo mainWnd.xml"},
  };
  for (int text : {101, 102, 103, 104, 108, 110}) {
    for (const char* box : {"MessageBox1Wnd.xml", "MessageBox2Wnd.xml"}) {
      views[std::string(box) + "/" + std::to_string(text)] =
          "--text textLbl=" + std::to_string(text) + " --text captionLbl=220 " + box;
    }
  }
  views["MessageBox1Wnd.xml/caption"] = "--text captionLbl=109 MessageBox1Wnd.xml";
  return views;
}

TEST(LanguageFit, NoTextOverflowsItsControlInAnyLanguageAtScaleOneAndTwo) {
  for (const char* locale : kLocales) {
    for (const char* scale : {"1", "2"}) {
      for (const auto& [view, arguments] : Views()) {
        const auto controls =
            SkinDump(std::string("--language ") + locale + " --scale " + scale + " " + arguments);
        ASSERT_FALSE(controls.empty()) << locale << " " << view;
        for (const nlohmann::json& c : controls) {
          if (!c.value("visible", false) || !c.contains("textwidth")) continue;
          const auto& r = c["rect"];
          const auto& p = c["textpadding"];
          const std::string where = std::string(locale) + " x" + scale + " " + view + " " +
                                    c["name"].get<std::string>() + " \"" + c["text"].get<std::string>() + "\"";
          if (c.contains("textband")) {  // one line: inside what its ancestors show of it
            const auto& shown = c["shownrect"];
            EXPECT_GE(c["textband"][0].get<int>(), shown[1].get<int>()) << where;
            EXPECT_LE(c["textband"][1].get<int>(), shown[3].get<int>()) << where;
          }
          if (!c.contains("textband")) {
            EXPECT_LE(c["textheight"].get<int>(), r[3].get<int>() - r[1].get<int>() - p[1].get<int>() - p[3].get<int>())
                << where;
          } else {
            EXPECT_LE(c["textwidth"].get<int>(), r[2].get<int>() - r[0].get<int>() - p[0].get<int>() - p[2].get<int>())
                << where;
          }
        }
      }
    }
  }
}

// The reference dumps hold the windows as they were; in zh-CN every control
// of them is still there with its place and text. The deliberate changes:
// the buttons whose words were painted into their images now carry them as
// text, the folder label got its name, the options label grew to hold its
// text (the gap after it shrank, so the check boxes stay put), and the gap
// above the custom page's install button now holds the language row.
TEST(LanguageFit, ChineseWindowsAreTheReferenceWindows) {
  const std::vector<std::string> wordsLeftTheImages = {"backBtn",  "defaultInstallBtn", "customeInstallBtn",
                                                       "chDirBtn", "openProduceBtn",    "tipLbl"};
  const std::vector<std::string> replaced = {
      R"({"class":"Label","depth":6,"name":"","rect":[53,233,119,251],"text":"其他选项：","visible":true})",
      R"({"class":"Control","depth":6,"name":"","rect":[119,233,125,251],"text":"","visible":true})",
      R"({"class":"Control","depth":5,"name":"","rect":[1,251,599,300],"text":"","visible":true})"};
  std::ifstream renders(std::string(VELMORA_GOLDEN_DIR) + "/renders.txt");
  int windows = 0;
  for (std::string line; std::getline(renders, line);) {
    if (line.empty() || line[0] == '#' || line.find("--language") != std::string::npos) continue;
    // The focus ring and high contrast repaint windows listed already; they move nothing.
    if (line.find("--focus") != std::string::npos || line.find("--high-contrast") != std::string::npos) continue;
    const std::string name = line.substr(0, line.find(' '));
    const std::string arguments = line.substr(line.find(' ') + 1);
    std::ifstream reference(std::string(VELMORA_GOLDEN_DIR) + "/zh-CN-reference/" + name + ".jsonl");
    ASSERT_TRUE(reference) << name;
    std::vector<nlohmann::json> now = SkinDump("--language zh-CN " + arguments);
    for (nlohmann::json& c : now) {
      for (const char* added : {"textwidth", "textpadding", "textheight", "textband", "shownrect"}) c.erase(added);
    }
    for (std::string was; std::getline(reference, was);) {
      nlohmann::json before = nlohmann::json::parse(was);
      if (std::find(replaced.begin(), replaced.end(), before.dump()) != replaced.end()) continue;
      const std::string control = before["name"].get<std::string>();
      const bool wordsMoved = std::find(wordsLeftTheImages.begin(), wordsLeftTheImages.end(), control) !=
                              wordsLeftTheImages.end();
      auto same = [&](const nlohmann::json& c) {
        nlohmann::json a = c, b = before;
        if (wordsMoved) a["text"] = b["text"] = "";
        if (b["name"] == "" && b["text"] == "安装路径：") a["name"] = b["name"] = "";
        return a == b;
      };
      const auto found = std::find_if(now.begin(), now.end(), same);
      EXPECT_NE(found, now.end()) << name << ": " << was;
      if (found != now.end()) now.erase(found);  // each reference control once
    }
    ++windows;
  }
  EXPECT_EQ(windows, 9);
}

}  // namespace
