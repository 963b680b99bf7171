// For the platforms' DebugOutput only: hands a record to the installed test
// capture; false when none is installed (the record goes to the system).
#pragma once
#include <string>

namespace Platform {

bool DeliverToCapture(const std::wstring& record);

}  // namespace Platform
