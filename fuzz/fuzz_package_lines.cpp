// The package and uninstaller output protocol over untrusted bytes: the
// output cut into reads (sizes taken from the first byte), whole lines
// assembled across them, decoded in the code page an "Encode=" line picks,
// and every value read the way the runners read it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "install/output_lines.h"
#include "install/protocol_values.h"
#include "utils/text.h"

namespace {

const wchar_t* const kKeys[] = {L"Progress=", L"InstPath=", L"State=",   L"InstallVersion=", L"ExePath=",
                                L"StartExe=", L"UninstExePath=", L"UninstExe=", L"UninstEp=", L"Error=",
                                L"TopShowDetention=", L"FinsihCloseDetention=", L"Encode="};

void ReadLine(const std::string& bytes, unsigned& codePage) {
  for (const std::wstring& line : ProtocolLines(Utils::ToWide(bytes, codePage))) {
    for (const wchar_t* key : kKeys) {
      const std::wstring rest = RestOfLine(line, key);
      double number = 0.0;
      LeadingDouble(rest, number);
      int32_t whole = 0;
      size_t used = 0;
      if (LeadingInt(rest, whole, &used) && used < rest.size()) {
        LeadingInt(rest.substr(used + 1), whole, &used);
      }
    }
    if (Utils::StartsWith(line, L"Encode=")) {
      codePage = PackageCodePage(Utils::Trim(RestOfLine(line, L"Encode=")));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 256 * 1024) return 0;
  const size_t readSize = 1 + data[0] % 64;
  OutputLineAssembler assembler;
  unsigned codePage = 0;
  for (size_t at = 1; at < size; at += readSize) {
    const size_t now = std::min(readSize, size - at);
    for (const std::string& line : assembler.Append(reinterpret_cast<const char*>(data + at), now)) {
      if (line.size() > OutputLineAssembler::kMaxPendingBytes + readSize) __builtin_trap();
      ReadLine(line, codePage);
    }
  }
  std::string tail;
  if (assembler.TakeTail(tail)) ReadLine(tail, codePage);
  return 0;
}
