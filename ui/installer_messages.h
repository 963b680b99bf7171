// The installer's own window messages (WM_USER + n). The numbers of the
// window message model itself, and the framework's WM_APP messages, stay in
// platform/window_messages.h.
#pragma once
#include "platform/window_messages.h"

// Another process says the downloader runs; accepted from other processes,
// so its number (1224) is fixed.
constexpr unsigned WM_DOWNLOADER_STARTED = Platform::WM_USER + 200;
// A worker queued a stage code for the main window (2024).
constexpr unsigned WM_WORKER_EVENT = Platform::WM_USER + 1000;
// The network verdict from the main window's check thread.
constexpr unsigned WM_NETWORK_CHECKED = Platform::WM_USER + 1001;
// The main window's start-up checks, run once the modal loop is going.
constexpr unsigned WM_STARTUP_CHECKS = Platform::WM_USER + 1002;
