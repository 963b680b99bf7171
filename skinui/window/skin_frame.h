// CSkinFrame: the base of every installer window. It binds the window to
// one skin file of the embedded skin archive, gives it the drop shadow the
// skin's root asks for ("showshadow" and the shadow attributes), and
// swallows Escape (no installer window closes by it; Enter does nothing).
#pragma once
#include <string>

#include "skinui/controls/sequence_controls.h"
#include "skinui/window/skin_window_base.h"
#include "skinui/window/window_shadow.h"

namespace SkinUI {

// What a caller hands over to describe a skinned window.
struct SkinWindowInfo {
  int resourceKind = 4;   // archive as a resource
  int resourceId = 147;
  std::wstring skinFolder;
  std::wstring skinFile;
  std::wstring className;  // the skin file name up to its last dot
};
// What a prompt needs to know of its skin file in the installer's archive.
SkinWindowInfo InfoForSkin(const std::wstring& skinFile);

class CSkinFrame : public SkinWindowBase {
 public:
  explicit CSkinFrame(SkinWindowInfo skin) : skin_(std::move(skin)) {}
  ~CSkinFrame() override;

  const SkinWindowInfo& SkinInfo() const { return skin_; }
  // Centres the window, gives it its shadow and runs it modally.
  int RunModal();
  // The sequence controls of the skins ("SequenceLabel", "SequenceButton").
  std::unique_ptr<CControlUI> CreateCustomControl(const std::wstring& name) override {
    return sequences_.CreateCustomControl(name);
  }

 protected:
  std::wstring WindowClassName() const override { return skin_.className; }
  std::wstring SkinFolder() const override { return skin_.skinFolder; }
  std::wstring SkinFile() const override { return skin_.skinFile; }
  SkinResourceKind ResourceKind() const override { return SkinResourceKind::kArchiveResource; }
  std::wstring ResourceName() const override { return std::to_wstring(skin_.resourceId); }
  bool OnDefaultKey(unsigned virtualKey) override;
  // Creates the shadow from the root's attributes (once).
  void ApplySkinShadow();

 private:
  SkinWindowInfo skin_;
  CWindowShadow shadow_;
  CSequenceControlsCallback sequences_;
  bool shadowApplied_ = false;
};

}  // namespace SkinUI
