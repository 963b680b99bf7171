// skin-view [--select TAB=INDEX]... [--first-frame] SKINFILE
// Opens a skin file of the embedded skin archive as a live window for a
// look by hand: caption dragging, buttons, options, edits, animation, the
// shadow from the skin's shadow attributes. Escape or "closebtn" closes it.
// VELMORA_SCALE=2 renders it at twice the size.
// --first-frame: print the monotonic clock (ms) when the first frame is
// presented and exit (for the start-up benchmark).
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/window_messages.h"
#include "platform/window_system.h"
#include "skinui/attribute_values.h"
#include "skinui/controls/sequence_controls.h"
#include "skinui/layouts/tab_layout.h"
#include "skinui/window/skin_window_base.h"
#include "skinui/window/window_shadow.h"
#include "utils/text.h"

namespace {

// Shows one skin file as a modal window. The base class loads it from the embedded archive, and
// custom controls come from the held sequence controls callback. With firstFrameOnly set, it
// prints the monotonic time after the first paint and closes itself with result 0.
class SkinViewWindow : public SkinUI::SkinWindowBase {
 public:
  SkinViewWindow(std::wstring file, bool firstFrameOnly) : file_(std::move(file)), firstFrameOnly_(firstFrameOnly) {}
  // main scopes the window so this destroys the native window before ShutdownWindowSystem.
  ~SkinViewWindow() override {
    if (GetHWND()) Platform::DestroyNativeWindow(GetHWND());
  }

  std::unique_ptr<SkinUI::CControlUI> CreateCustomControl(const std::wstring& name) override {
    return callback_.CreateCustomControl(name);
  }
  SkinUI::CWindowShadow& Shadow() { return shadow_; }

 protected:
  std::wstring WindowClassName() const override { return L"SkinViewWnd"; }
  std::wstring SkinFile() const override { return file_; }
  SkinUI::SkinResourceKind ResourceKind() const override { return SkinUI::SkinResourceKind::kArchiveResource; }
  // The archive resource is named by its numeric ID written as a decimal string.
  std::wstring ResourceName() const override { return std::to_wstring(SkinUI::kSkinArchiveResourceId); }

  intptr_t HandleMessage(unsigned message, uintptr_t wParam, intptr_t lParam) override {
    // The base class handles the message first, so the time is taken only after the first WM_PAINT
    // has been handled.
    const intptr_t result = SkinWindowBase::HandleMessage(message, wParam, lParam);
    if (message == Platform::WM_PAINT && firstFrameOnly_ && !reported_) {
      // reported_ makes the print and Close(0) happen once, even if more paint messages arrive
      // before the modal loop ends.
      reported_ = true;
      timespec now{};
      clock_gettime(CLOCK_MONOTONIC, &now);
      // Seconds and nanoseconds become milliseconds with three decimals: 12 s and 500000 ns print
      // 12000.500.
      std::printf("%.3f\n", now.tv_sec * 1000.0 + now.tv_nsec / 1e6);
      std::fflush(stdout);
      Close(0);
    }
    return result;
  }

 private:
  std::wstring file_;
  bool firstFrameOnly_;
  bool reported_ = false;
  SkinUI::CSequenceControlsCallback callback_;
  SkinUI::CWindowShadow shadow_;
};

// The shadow as the installer's windows configure it from the skin.
void ApplyShadowAttributes(SkinViewWindow& window) {
  SkinUI::CWindowHostUI& host = window.Host();
  const std::wstring* show = host.GetWindowCustomAttribute(L"showshadow");
  // Without the attribute, or with any value other than exactly "true", there is no shadow. Each
  // shadow attribute below is optional and leaves the shadow's own setting when absent.
  if (!show || *show != L"true") return;
  SkinUI::CWindowShadow& shadow = window.Shadow();
  if (const std::wstring* value = host.GetWindowCustomAttribute(L"shadowsize")) shadow.SetSize(SkinUI::ParseInt(*value));
  if (const std::wstring* value = host.GetWindowCustomAttribute(L"shadowsharpness")) {
    shadow.SetSharpness(SkinUI::ParseInt(*value));
  }
  if (const std::wstring* value = host.GetWindowCustomAttribute(L"shadowdarkness")) {
    shadow.SetDarkness(SkinUI::ParseInt(*value));
  }
  if (const std::wstring* value = host.GetWindowCustomAttribute(L"shadowposition")) {
    // The position is parsed as a size whose cx and cy become the x and y offsets.
    const SkinUI::SkinSize position = SkinUI::ParseSize(*value);
    shadow.SetPosition(position.cx, position.cy);
  }
  if (const std::wstring* value = host.GetWindowCustomAttribute(L"shadowcolor")) {
    shadow.SetColor(SkinUI::ParseColor(*value));
  }
  // Created last, on the native window, so it starts with every setting above.
  shadow.Create(window.GetHWND());
}

int Usage() {
  std::fprintf(stderr, "usage: skin-view [--select TAB=INDEX]... [--first-frame] SKINFILE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::pair<std::wstring, int>> selections;
  std::string file;
  bool firstFrame = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--select" && i + 1 < argc) {
      const std::string value = argv[++i];
      const size_t equals = value.find('=');
      if (equals == std::string::npos) return Usage();
      // The index goes through atoi, so a missing or non-numeric one selects page 0.
      selections.emplace_back(Utils::Utf8ToWide(value.substr(0, equals)), std::atoi(value.c_str() + equals + 1));
    } else if (arg == "--first-frame") {
      firstFrame = true;
    } else if (file.empty() && arg[0] != '-') {
      file = arg;
    } else {
      return Usage();
    }
  }
  if (file.empty()) return Usage();
  if (!Platform::InitWindowSystem()) {
    std::fprintf(stderr, "skin-view: no window system\n");
    return 1;
  }
  SkinUI::CWindowShadow::Initialize();
  int result = 0;
  {
    // The window lives in this block so its destructor runs before ShutdownWindowSystem.
    SkinViewWindow window(Utils::Utf8ToWide(file), firstFrame);
    if (!window.Create(0, Utils::Utf8ToWide(file))) {
      std::fprintf(stderr, "skin-view: cannot create the window\n");
      Platform::ShutdownWindowSystem();
      return 1;
    }
    for (const auto& selection : selections) {
      auto* control = window.Host().FindControl(selection.first);
      auto* tab = control ? static_cast<SkinUI::CTabLayoutUI*>(control->GetInterface(L"TabLayout")) : nullptr;
      // A page that cannot be selected is only reported; the window still opens.
      if (!tab || !tab->SelectItem(selection.second)) {
        std::fprintf(stderr, "skin-view: cannot select page %d of %s\n", selection.second,
                     Utils::WideToUtf8(selection.first).c_str());
      }
    }
    window.CenterWindow();
    ApplyShadowAttributes(window);
    result = window.ShowModal();
  }
  Platform::ShutdownWindowSystem();
  // A result of 1 becomes exit status 0; any other result, such as the 0 from --first-frame,
  // passes through.
  return result == 1 ? 0 : result;
}
