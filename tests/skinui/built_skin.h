// A window's skin built from the embedded archive into a headless host and
// laid out at the skin's size, for tests that read controls and layout.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "skinui/controls/sequence_controls.h"
#include "skinui/layouts/container.h"
#include "skinui/layouts/tab_layout.h"
#include "skinui/skin_builder.h"
#include "skinui/window_host.h"

namespace SkinUI {

// A window's host with its skin built and laid out at the skin's size.
class BuiltSkin {
 public:
  explicit BuiltSkin(const std::wstring& file) {
    host_.Init(nullptr);
    CSkinBuilder builder;
    std::unique_ptr<CControlUI> root = builder.Create(file, L"", &callback_, &host_);
    error_ = builder.GetLastErrorMessage();
    if (!root) return;
    host_.AttachDialog(std::move(root));
    host_.SetClientSize(host_.GetInitSize());
    host_.LayoutIfNeeded();
  }
  CWindowHostUI& Host() { return host_; }
  CControlUI* Root() { return host_.GetRoot(); }
  const std::wstring& Error() const { return error_; }
  SkinRect Rect(const std::wstring& name) {
    CControlUI* control = host_.FindControl(name);
    EXPECT_TRUE(control) << "no control named";
    return control ? control->GetPos() : SkinRect{-1, -1, -1, -1};
  }
  void SelectPage(const std::wstring& tab, int page) {
    auto* layout = static_cast<CTabLayoutUI*>(host_.FindControl(tab)->GetInterface(L"TabLayout"));
    ASSERT_TRUE(layout->SelectItem(page));
    host_.LayoutIfNeeded();
  }
  // The control reached from the root by child indexes.
  CControlUI* At(std::initializer_list<int> path) {
    CControlUI* control = Root();
    for (int index : path) {
      auto* container = static_cast<IContainerUI*>(control->GetInterface(L"IContainer"));
      control = container ? container->GetItemAt(index) : nullptr;
      if (!control) return nullptr;
    }
    return control;
  }

 private:
  CSequenceControlsCallback callback_;
  CWindowHostUI host_;
  std::wstring error_;
};

}  // namespace SkinUI
