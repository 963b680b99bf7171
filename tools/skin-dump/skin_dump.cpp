// skin-dump [--language TAG] [--select TAB=INDEX]... [--value PROGRESS=VALUE]...
//           [--set CONTROL.ATTRIBUTE=VALUE]... [--text CONTROL=ID]... [--ticks N]
//           [--open-list COMBO] [--focus CONTROL] [--high-contrast] [--accessible]
//           [--png FILE [--scale S]] SKINFILE [WIDTH HEIGHT]
// Builds SKINFILE from the embedded skin archive, lays it out over the given
// client size (default: the skin's "size") and prints one JSON object per
// control in tree order; with --png it renders the window to FILE instead,
// at S times the skin size. --language shows the window in that locale
// ("de-DE") as the installer does when it switches, its "languageCombo"
// listing the locales with that one selected. --open-list dumps or renders
// the list window that COMBO opens, laid out as the window lays it out. --ticks fires every
// running animation timer N times first, so animated controls show frame
// N - 1. --set applies one attribute to a named control, as a window class
// would at run time; --text gives a control the language's text ID.
// A control with text also reports "textwidth" (its text in one line in its
// font), "textpadding", and for wrapped text "textheight" (wrapped at its
// width less the padding), for one line "textheight" and "textband" (the
// rows it takes), and "shownrect" (the rectangle less what its ancestors
// clip), all in skin units; with --scale (no --png) they
// are measured in the fonts of that scale.
// --focus gives CONTROL the focus as the keyboard would (the focus ring
// shows); --high-contrast paints with the system colours of a black
// high-contrast theme; --accessible prints the accessibility tree instead,
// one JSON object per node.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/text_engine.h"
#include "skinui/controls/combo.h"
#include "skinui/controls/combo_list_markup.h"
#include "skinui/controls/control.h"
#include "skinui/controls/label.h"
#include "skinui/controls/option.h"
#include "skinui/controls/progress.h"
#include "skinui/controls/sequence_controls.h"
#include "skinui/language/language_layout.h"
#include "skinui/language/language_table.h"
#include "skinui/layouts/tab_layout.h"
#include "skinui/multi_language.h"
#include "skinui/paint/canvas.h"
#include "skinui/paint/png_encoder.h"
#include "skinui/skin_builder.h"
#include "skinui/skin_resources.h"
#include "skinui/window_host.h"
#include "utils/text.h"

namespace {

std::string JsonString(const std::wstring& text) {
  const std::string utf8 = Utils::WideToUtf8(text);
  std::string out = "\"";
  for (unsigned char c : utf8) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Text sizes in skin units as the window draws them at `scale`: measured
// in the scaled font, rounded up.
int Unscaled(int pixels, double scale) { return static_cast<int>((pixels + scale - 1e-9) / scale); }

void PrintControl(SkinUI::CControlUI* control, int depth, double scale) {
  const SkinUI::SkinRect& r = control->GetPos();
  std::string line = "{\"depth\":" + std::to_string(depth) + ",\"class\":" + JsonString(control->GetClass()) +
                     ",\"name\":" + JsonString(control->GetName()) + ",\"rect\":[" + std::to_string(r.left) + "," +
                     std::to_string(r.top) + "," + std::to_string(r.right) + "," + std::to_string(r.bottom) +
                     "],\"visible\":" + (control->IsVisible() ? "true" : "false") +
                     ",\"text\":" + JsonString(control->GetText());
  auto* label = static_cast<SkinUI::CLabelUI*>(control->GetInterface(L"Label"));
  if (label && !label->GetText().empty() && label->GetManager()) {
    Platform::FontSpec font = label->GetManager()->GetFontSpec(label->GetFont());
    font.size = static_cast<int>(font.size * scale + 0.5);
    const SkinUI::SkinRect& padding = label->GetTextPadding();
    line += ",\"textwidth\":" + std::to_string(Unscaled(Platform::MeasureTextLine(font, label->GetText()).width, scale)) +
            ",\"textpadding\":[" + std::to_string(padding.left) + "," + std::to_string(padding.top) + "," +
            std::to_string(padding.right) + "," + std::to_string(padding.bottom) + "]";
    if ((label->GetTextStyle() & SkinUI::DT_SINGLELINE) == 0) {
      const int wrap = static_cast<int>((r.right - r.left - padding.left - padding.right) * scale);
      line += ",\"textheight\":" +
              std::to_string(Unscaled(Platform::MeasureTextWrapped(font, label->GetText(), wrap).height, scale));
    } else {
      // One line: its height, and the band it takes in the control.
      const int height = Unscaled(Platform::GetFontMetrics(font).height, scale);
      const int inner = r.bottom - r.top - padding.top - padding.bottom;
      const unsigned style = label->GetTextStyle();
      const int top = r.top + padding.top +
                      ((style & SkinUI::DT_VCENTER) != 0 ? (inner - height) / 2 : (style & SkinUI::DT_BOTTOM) != 0 ? inner - height : 0);
      line += ",\"textheight\":" + std::to_string(height) + ",\"textband\":[" + std::to_string(top) + "," +
              std::to_string(top + height) + "]";
    }
    // What the ancestors leave of the control's rectangle (painting is clipped to it).
    SkinUI::SkinRect shown = r;
    for (SkinUI::CControlUI* up = control->GetParent(); up; up = up->GetParent()) {
      const SkinUI::SkinRect& a = up->GetPos();
      shown = SkinUI::SkinRect{std::max(shown.left, a.left), std::max(shown.top, a.top), std::min(shown.right, a.right),
                               std::min(shown.bottom, a.bottom)};
    }
    line += ",\"shownrect\":[" + std::to_string(shown.left) + "," + std::to_string(shown.top) + "," +
            std::to_string(shown.right) + "," + std::to_string(shown.bottom) + "]";
  }
  if (auto* option = static_cast<SkinUI::COptionUI*>(control->GetInterface(L"Option"))) {
    line += std::string(",\"selected\":") + (option->IsSelected() ? "true" : "false");
  }
  if (auto* tab = static_cast<SkinUI::CTabLayoutUI*>(control->GetInterface(L"TabLayout"))) {
    line += ",\"selected\":" + std::to_string(tab->GetCurSel());
  }
  if (auto* progress = static_cast<SkinUI::CProgressUI*>(control->GetInterface(L"Progress"))) {
    line += ",\"value\":" + std::to_string(progress->GetValue());
  }
  std::printf("%s}\n", line.c_str());
}

int Usage() {
  std::fprintf(stderr,
               "usage: skin-dump [--language TAG] [--select TAB=INDEX]... [--value PROGRESS=VALUE]...\n"
               "                 [--set CONTROL.ATTRIBUTE=VALUE]... [--text CONTROL=ID]... [--ticks N]\n"
               "                 [--open-list COMBO] [--focus CONTROL] [--high-contrast] [--accessible]\n"
               "                 [--png FILE [--scale S]] SKINFILE [WIDTH HEIGHT]\n");
  return 2;
}

// NAME=INTEGER; false when there is no "=".
bool ParseAssignment(const std::string& value, std::pair<std::wstring, int>& out) {
  const size_t equals = value.find('=');
  if (equals == std::string::npos) return false;
  out = {Utils::Utf8ToWide(value.substr(0, equals)), std::atoi(value.c_str() + equals + 1)};
  return true;
}

bool WritePng(SkinUI::CWindowHostUI& host, SkinUI::SkinSize size, double scale, const std::string& path) {
  SkinUI::CCanvas canvas(static_cast<int>(size.cx * scale + 0.5), static_cast<int>(size.cy * scale + 0.5));
  host.Paint(canvas, SkinUI::SkinRect{0, 0, size.cx, size.cy}, scale);
  const std::vector<uint8_t> png = SkinUI::EncodeCanvasPng(canvas);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  return !png.empty() && out.good();
}

const char* RoleName(Platform::AccessibleRole role) {
  static const char* const kNames[] = {"window", "dialog",   "push button", "check box", "radio button", "editable text",
                                       "progress bar", "static text", "graphic", "link", "list", "list item"};
  return kNames[static_cast<int>(role)];
}

void PrintAccessibleNode(SkinUI::CAccessibleTree& tree, int id, int depth) {
  const Platform::AccessibleNode* node = tree.Node(id);
  if (!node) return;
  static const std::pair<uint32_t, const char*> kStates[] = {
      {Platform::kAccessibleFocusable, "focusable"}, {Platform::kAccessibleFocused, "focused"},
      {Platform::kAccessibleCheckable, "checkable"}, {Platform::kAccessibleChecked, "checked"},
      {Platform::kAccessibleDisabled, "disabled"},   {Platform::kAccessibleInvisible, "invisible"},
      {Platform::kAccessibleDefault, "default"},     {Platform::kAccessibleSelectable, "selectable"},
      {Platform::kAccessibleSelected, "selected"},   {Platform::kAccessibleReadOnly, "read-only"}};
  std::string states;
  for (const auto& [bit, name] : kStates) {
    if ((node->states & bit) != 0) states += std::string(states.empty() ? "" : ",") + name;
  }
  static const char* const kActions[] = {"", "press", "toggle", "select"};
  std::printf("{\"id\":%d,\"depth\":%d,\"role\":\"%s\",\"name\":%s,\"description\":%s,\"states\":\"%s\","
              "\"action\":\"%s\",\"rect\":[%d,%d,%d,%d]",
              id, depth, RoleName(node->role), JsonString(node->name).c_str(), JsonString(node->description).c_str(),
              states.c_str(), kActions[static_cast<int>(node->action)], node->bounds.left, node->bounds.top,
              node->bounds.right, node->bounds.bottom);
  if (node->hasRange) std::printf(",\"value\":%g,\"max\":%g", node->value, node->maximum);
  if (node->role == Platform::AccessibleRole::kEditableText) std::printf(",\"text\":%s", JsonString(node->text).c_str());
  std::printf("}\n");
  const std::vector<int> children = node->children;
  for (int child : children) PrintAccessibleNode(tree, child, depth + 1);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::pair<std::wstring, int>> selections;
  std::vector<std::pair<std::wstring, int>> values;
  std::vector<std::pair<std::wstring, int>> texts;
  std::string language;
  std::wstring openList;
  struct Setting {
    std::wstring control, attribute, value;
  };
  std::vector<Setting> settings;
  std::vector<std::string> positional;
  std::string pngPath;
  double scale = 1.0;
  int ticks = 0;
  std::wstring focus;
  bool highContrast = false;
  bool accessible = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    std::pair<std::wstring, int> assignment;
    if (arg == "--select" && i + 1 < argc) {
      if (!ParseAssignment(argv[++i], assignment)) return Usage();
      selections.push_back(assignment);
    } else if (arg == "--value" && i + 1 < argc) {
      if (!ParseAssignment(argv[++i], assignment)) return Usage();
      values.push_back(assignment);
    } else if (arg == "--set" && i + 1 < argc) {
      const std::wstring setting = Utils::Utf8ToWide(argv[++i]);
      const size_t dot = setting.find(L'.');
      const size_t equals = setting.find(L'=');
      if (dot == std::wstring::npos || equals == std::wstring::npos || equals < dot) return Usage();
      settings.push_back(
          Setting{setting.substr(0, dot), setting.substr(dot + 1, equals - dot - 1), setting.substr(equals + 1)});
    } else if (arg == "--text" && i + 1 < argc) {
      if (!ParseAssignment(argv[++i], assignment)) return Usage();
      texts.push_back(assignment);
    } else if (arg == "--open-list" && i + 1 < argc) {
      openList = Utils::Utf8ToWide(argv[++i]);
    } else if (arg == "--focus" && i + 1 < argc) {
      focus = Utils::Utf8ToWide(argv[++i]);
    } else if (arg == "--high-contrast") {
      highContrast = true;
    } else if (arg == "--accessible") {
      accessible = true;
    } else if (arg == "--language" && i + 1 < argc) {
      language = argv[++i];
    } else if (arg == "--png" && i + 1 < argc) {
      pngPath = argv[++i];
    } else if (arg == "--scale" && i + 1 < argc) {
      scale = std::atof(argv[++i]);
      if (!(scale >= 0.25 && scale <= 8)) return Usage();
    } else if (arg == "--ticks" && i + 1 < argc) {
      ticks = std::atoi(argv[++i]);
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 1 && positional.size() != 3) return Usage();

  if (!SkinUI::CSkinResources::OpenArchiveFromModuleResource(SkinUI::kSkinArchiveResourceId)) {
    std::fprintf(stderr, "skin-dump: no skin archive in this executable\n");
    return 1;
  }
  SkinUI::CWindowHostUI host;
  host.Init(nullptr);
  SkinUI::CSequenceControlsCallback callback;
  SkinUI::CSkinBuilder builder;
  std::unique_ptr<SkinUI::CControlUI> built = builder.Create(Utils::Utf8ToWide(positional[0]), L"", &callback, &host);
  SkinUI::CControlUI* root = built.get();
  if (!root) {
    std::fprintf(stderr, "skin-dump: cannot build %s: %s [%s]\n", positional[0].c_str(),
                 Utils::WideToUtf8(builder.GetLastErrorMessage()).c_str(),
                 Utils::WideToUtf8(builder.GetLastErrorLocation()).c_str());
    return 1;
  }
  host.AttachDialog(std::move(built));
  host.SetTextScale(scale);
  if (!language.empty()) {
    int index = -1;
    for (int i = 0; i < Utils::kLocaleCount; ++i)
      if (Utils::LocaleCode(i) == language) index = i;
    if (index < 0 || Utils::ApplyLanguage(host, index) != index) {
      std::fprintf(stderr, "skin-dump: no language %s in the skin\n", language.c_str());
      return 1;
    }
    if (auto* list = dynamic_cast<SkinUI::CComboUI*>(host.FindControl(L"languageCombo"))) {
      for (int i = 0; i < Utils::kLocaleCount; ++i) list->AddItem(Utils::LocaleDisplayName(i));
      list->SelectItem(index, false);
    }
  }
  for (const auto& text : texts) {
    SkinUI::CControlUI* control = host.FindControl(text.first);
    const std::wstring* value = SkinUI::FindMultiLanguageText(text.second);
    if (!control || !value) {
      std::fprintf(stderr, "skin-dump: no control %s or no text %d\n", Utils::WideToUtf8(text.first).c_str(),
                   text.second);
      return 1;
    }
    control->SetText(*value);
  }
  for (const auto& selection : selections) {
    auto* tab = host.FindControl(selection.first);
    auto* layout = tab ? static_cast<SkinUI::CTabLayoutUI*>(tab->GetInterface(L"TabLayout")) : nullptr;
    if (!layout || !layout->SelectItem(selection.second)) {
      std::fprintf(stderr, "skin-dump: cannot select page %d of %s\n", selection.second,
                   Utils::WideToUtf8(selection.first).c_str());
      return 1;
    }
  }
  for (const auto& value : values) {
    auto* control = host.FindControl(value.first);
    auto* progress = control ? static_cast<SkinUI::CProgressUI*>(control->GetInterface(L"Progress")) : nullptr;
    if (!progress) {
      std::fprintf(stderr, "skin-dump: no progress bar %s\n", Utils::WideToUtf8(value.first).c_str());
      return 1;
    }
    progress->SetValue(value.second);
  }
  for (const Setting& setting : settings) {
    SkinUI::CControlUI* control = host.FindControl(setting.control);
    if (!control) {
      std::fprintf(stderr, "skin-dump: no control %s\n", Utils::WideToUtf8(setting.control).c_str());
      return 1;
    }
    control->SetAttribute(setting.attribute, setting.value);
  }
  for (int tick = 0; tick < ticks; ++tick) {
    std::vector<unsigned> running;
    for (const SkinUI::TimerRecord& timer : host.Timers()) {
      if (!timer.killed) running.push_back(timer.nativeId);
    }
    for (unsigned nativeId : running) host.OnNativeTimer(nativeId);
  }
  SkinUI::SkinSize size = host.GetInitSize();
  if (positional.size() == 3) size = SkinUI::SkinSize{std::atoi(positional[1].c_str()), std::atoi(positional[2].c_str())};
  host.SetClientSize(size);
  host.NeedUpdate();
  host.LayoutIfNeeded();
  if (!focus.empty()) {
    SkinUI::CControlUI* control = host.FindControl(focus);
    if (!control) {
      std::fprintf(stderr, "skin-dump: no control %s\n", Utils::WideToUtf8(focus).c_str());
      return 1;
    }
    host.SetFocus(control, false);
    host.ShowFocusCues();
  }
  if (highContrast) {
    // The colours of the system's black high-contrast theme.
    const Platform::HighContrastColors colors{0xFFFFFFFF, 0xFF000000, 0xFF1AEBFF};
    host.SetHighContrast(&colors);
  }
  if (accessible) {
    PrintAccessibleNode(host.Accessibility(), 0, 0);
    return 0;
  }
  // The list window instead, as the combo would open it.
  SkinUI::CWindowHostUI listHost;
  if (!openList.empty()) {
    auto* combo = dynamic_cast<SkinUI::CComboUI*>(host.FindControl(openList));
    if (!combo || combo->GetCount() == 0) {
      std::fprintf(stderr, "skin-dump: no list %s to open\n", Utils::WideToUtf8(openList).c_str());
      return 1;
    }
    listHost.Init(nullptr);
    listHost.SetTextScale(scale);
    std::unique_ptr<SkinUI::CControlUI> list = builder.Create(SkinUI::ComboPopupMarkup(*combo), L"", nullptr, &listHost);
    root = list.get();
    if (!root) return 1;
    listHost.AttachDialog(std::move(list));
    size = listHost.GetInitSize();
    listHost.SetClientSize(size);
    listHost.LayoutIfNeeded();
  }
  SkinUI::CWindowHostUI& shown = openList.empty() ? host : listHost;
  if (!pngPath.empty()) {
    if (WritePng(shown, size, scale, pngPath)) return 0;
    std::fprintf(stderr, "skin-dump: cannot write %s\n", pngPath.c_str());
    return 1;
  }
  root->ForEach([scale](SkinUI::CControlUI* control, int depth) { PrintControl(control, depth, scale); });
  return 0;
}
