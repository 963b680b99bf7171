// The installer window's run, from the window system's start to its
// shutdown. A build without a window backend says so instead.
#pragma once

// Shows the main window modally; the process's exit code: 0 after the
// window closed, 1 when there is no display or the window system fails,
// 2 in a build without a window backend.
int RunInstallerWindow();
