// The Windows-rules command-line splitter over untrusted text, and the
// promise of its inverse: arguments quoted after a program name split back
// unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 16 * 1024) return 0;
  std::wstring text;
  for (size_t i = 0; i < size; ++i) text += static_cast<wchar_t>(data[i]);
  const std::vector<std::wstring> arguments = Platform::SplitCommandLine(text);

  std::wstring line = L"program.exe";
  for (size_t i = 1; i < arguments.size(); ++i) line += L" " + Platform::QuoteArgument(arguments[i]);
  std::vector<std::wstring> expected = arguments;
  if (expected.empty()) expected.push_back(L"");
  expected[0] = L"program.exe";
  if (Platform::SplitCommandLine(line) != expected) std::abort();
  return 0;
}
