// For the platforms' SamePath: a path's folder steps, split at either
// separator, with empty and "." steps dropped.
#pragma once
#include <string>
#include <vector>

namespace Platform {

std::vector<std::wstring> PathSteps(const std::wstring& path);

}  // namespace Platform
