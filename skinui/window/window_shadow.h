// CWindowShadow: the soft drop shadow of a borderless window, shown in a
// separate click-through window with per-pixel alpha that follows its
// owner (moves, resizes, shows, hides, hidden while maximised or
// minimised). The bitmap is computed from the owner's outline or taken
// from a nine-slice image. The owner's window base forwards its messages
// here (OnOwnerMessage).
// Limits: where the window system cannot show such windows (X11 without a
// compositing manager, Wayland) Initialize fails and no shadow is made;
// the owner works as usual. UI thread only.
#pragma once
#include <cstdint>
#include <string>

#include "platform/window_system.h"
#include "skinui/paint/canvas.h"
#include "skinui/skin_image.h"
#include "skinui/window/shadow_bitmap.h"

namespace SkinUI {

class CWindowShadow {
 public:
  enum Status : unsigned { kEnabled = 1, kVisible = 2, kOwnerVisible = 4 };

  CWindowShadow() = default;
  virtual ~CWindowShadow();
  CWindowShadow(const CWindowShadow&) = delete;
  CWindowShadow& operator=(const CWindowShadow&) = delete;

  // Once per process: true when shadow windows can be shown; later calls
  // return false and change nothing.
  static bool Initialize();
  static bool IsInitialized();
  // Back to the state before Initialize (tests).
  static void ResetForTests();

  void Create(Platform::WindowHandle owner);

  // Each returns false and changes nothing outside its limits.
  bool SetSize(int size);            // -20..20
  bool SetSharpness(int sharpness);  // 0..20
  bool SetDarkness(int darkness);    // 0..255
  bool SetPosition(int x, int y);    // -20..20 each
  bool SetColor(uint32_t colorRef);
  // False (the computed shadow stays) when the image cannot be loaded.
  bool SetImage(const std::wstring& name, const SkinRect& corner, const SkinRect& holeOffset);

  // What the owner window hands over before handling a message itself.
  static void OnOwnerMessage(Platform::WindowHandle owner, unsigned message, uintptr_t wParam, intptr_t lParam);

  const ShadowParams& Params() const { return params_; }
  unsigned GetStatus() const { return status_; }
  bool IsUpdatePending() const { return updatePending_; }
  Platform::WindowHandle ShadowWindow() const { return shadow_; }
  // The bitmap last shown.
  const CCanvas& Bitmap() const { return bitmap_; }

 private:
  void HandleOwnerMessage(unsigned message, uintptr_t wParam, intptr_t lParam);
  void Update();
  void RefreshIfVisible();
  Platform::PixelRect Placement() const;

  Platform::WindowHandle owner_ = 0;
  Platform::WindowHandle shadow_ = 0;
  unsigned status_ = 0;
  ShadowParams params_{0, 5, 150, 5, 5, 0};
  int lastWidth_ = 0;
  int lastHeight_ = 0;
  bool updatePending_ = false;
  SkinImagePtr image_;
  SkinRect imageCorner_;
  SkinRect imageHole_;
  CCanvas bitmap_;
};

}  // namespace SkinUI
