// The private-profile (INI) reader and writer over an untrusted file: reads
// of known and input-named keys, then a write that must keep the value it
// wrote readable.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/code_page.h"
#include "platform/private_profile.h"

namespace {

// The process id in the name gives parallel fuzzing processes separate files; the path is built
// once.
const std::wstring& ScratchIni() {
  static const std::wstring path =
      Platform::MultiByteToWide("/tmp/velmora-fuzz-ini-" + std::to_string(::getpid()) + ".ini", Platform::kCodePageUtf8);
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return 0;
  const std::string narrowPath = Platform::WideToMultiByte(ScratchIni(), Platform::kCodePageUtf8);
  {
    // The inner block closes the stream, flushing the bytes before the profile functions read the
    // file.
    std::ofstream out(narrowPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const std::wstring& ini = ScratchIni();
  // A section and key named by the input's first line, "section/key".
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string first = text.substr(0, text.find('\n'));
  // For a first line "sec/k=v" the section is "sec" and the key "k=v"; without a slash the key is
  // empty, and without a newline the whole input is the first line.
  const size_t slash = first.find('/');
  const std::wstring section = Platform::MultiByteToWide(first.substr(0, slash), Platform::kCodePageUtf8);
  const std::wstring key =
      Platform::MultiByteToWide(slash == std::string::npos ? std::string() : first.substr(slash + 1), Platform::kCodePageUtf8);

  Platform::GetProfileString(L"Base", L"DistinctId", L"", ini, 128);
  // The buffer length 1 + size % 300 runs from 1 to 300 with the input's length, so reads meet
  // small buffers too.
  Platform::GetProfileString(section, key, L"default", ini, 1 + size % 300);
  Platform::GetProfileInt(L"Install", L"Language", 7, ini);
  Platform::GetProfileInt(section, key, -1, ini);

  auto plain = [](const std::wstring& name, const std::wstring& special) {
    if (name.empty() || name.front() <= L' ' || name.back() <= L' ') return false;
    for (wchar_t c : name)
      if (c == L'\0' || special.find(c) != std::wstring::npos) return false;
    return true;
  };
  // Only names with no whitespace or control character at either end and none of the listed
  // special characters are written back.
  if (plain(section, L"[]\r\n") && plain(key, L"=[]\r\n;")) {
    // A write that reports success but reads back differently aborts, which the fuzzer records as
    // a crash.
    if (Platform::WriteProfileString(section, key, L"written", ini) &&
        Platform::GetProfileString(section, key, L"", ini) != L"written") {
      std::abort();
    }
  }
  ::unlink(narrowPath.c_str());
  return 0;
}
