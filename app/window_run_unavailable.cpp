// Builds whose window backend does not exist yet (Windows until its Win32
// backend lands): the silent mode is the way to install.
#include "app/window_run.h"

#include <cstdio>

int RunInstallerWindow() {
  std::fputs("velmora-setup: the installer window is not available in this build; use -silent [-instdir=DIR] "
             "[-downloadurl=URL] [other options]; see --help\n",
             stderr);
  return 2;
}
