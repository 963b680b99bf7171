// Accessibility on Win32 (placeholder until the IAccessible bridge lands).
#include "platform/accessibility.h"

namespace Platform {

void SetAccessibleSource(WindowHandle, IAccessibleSource*) {}
void RaiseAccessibleEvent(WindowHandle, const AccessibleEvent&) {}
bool AccessibilityClientsPresent() { return false; }
bool GetHighContrastColors(HighContrastColors&) { return false; }

}  // namespace Platform
