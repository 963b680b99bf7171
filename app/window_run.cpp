/*
 * Runs the installer's main window modally and returns the process exit code. When there is no
 * display, or the window system will not start, it prints a hint about -silent on stderr and
 * returns 1. It returns 0 once the window has closed.
 */
#include "app/window_run.h"

#include <cstdio>
#include <memory>

#include "flow/installer_reports.h"
#include "platform/window_system.h"
#include "skinui/window/window_shadow.h"
#include "ui/main_wnd.h"

int RunInstallerWindow() {
  if (!Platform::HasDisplay()) {
    std::fputs("velmora-setup: no display to show the installer window on; run it with -silent "
               "[-instdir=DIR] [-downloadurl=URL] to install without a window\n",
               stderr);
    return 1;
  }
  if (!Platform::InitWindowSystem()) {
    std::fputs("velmora-setup: the window system cannot start; run it with -silent to install without a window\n",
               stderr);
    return 1;
  }
  SkinUI::CWindowShadow::Initialize();
  {
    auto window = std::make_unique<CMainWnd>();
    if (window->Create(0, L"Velmora")) window->RunModal();
    StopInstallerAnalytics();  // flushes before the window (and its workers) go
    window.reset();
  }
  // The window is destroyed inside the block above, so it is gone before the window system it was
  // made on shuts down.
  Platform::ShutdownWindowSystem();
  return 0;
}

