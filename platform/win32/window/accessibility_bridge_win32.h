// What the Win32 window backend tells the accessibility bridge
// (accessibility_win32.cpp): clients' requests for a window's object and
// the window changes the bridge announces itself. UI thread only.
#pragma once
#include <windows.h>

namespace Platform {
namespace Win32Backend {

// WM_GETOBJECT: true, with the message's result, when the bridge answered
// (OBJID_CLIENT of a window with an accessible source).
bool AnswerAccessibleObjectRequest(HWND hwnd, WPARAM wParam, LPARAM lParam, LRESULT& result);
// The window was shown or hidden (dialogs start and end with it).
void NoteWindowShown(HWND hwnd, bool shown);
// The window is being destroyed: its object stops answering.
void ForgetAccessibleWindow(HWND hwnd);
// The window system shuts down (its windows, and with them their objects,
// are gone): the UI thread leaves the apartment it joined for clients' calls.
void ShutdownAccessibilityBridge();

}  // namespace Win32Backend
}  // namespace Platform
