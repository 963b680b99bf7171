/*
 * Runs the demo programs' test scripts one directive at a time, sending each to standard output,
 * the system helpers or the part's job. The "crlf" choice lives in a file-level flag read by
 * DemoLineEnd, so it also governs the lines any job run after it prints.
 */
#include "tools/demo-package/demo_script.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>

#include "tools/demo-package/demo_system.h"

// Polls every 20 ms and gives up silently after 60 s; a filesystem error counts as the file not
// existing yet.
void WaitForFile(const std::string& path) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::error_code ignored;
  while (!std::filesystem::exists(path, ignored) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// A backslash at the very end stays as is, and an unknown escape keeps just its letter; "\x"
// without two hex digits after it yields a plain "x", so a trailing "\x4" becomes "x4" while
// "\x41" becomes the byte 65.
std::string DecodeEscapes(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[++i];
    if (next == 'n') out += '\n';
    else if (next == 'r') out += '\r';
    else if (next == 't') out += '\t';
    else if (next == 'x' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else out += next;
  }
  return out;
}

std::string DemoScriptPath(const std::vector<std::string>& arguments, const char* envName) {
  for (const std::string& argument : arguments)
    if (argument.rfind("-demoscript=", 0) == 0) return argument.substr(12);
  const char* fromEnvironment = std::getenv(envName);
  return fromEnvironment ? fromEnvironment : "";
}

namespace {
bool crlfLines = false;
}  // namespace

const char* DemoLineEnd() { return crlfLines ? "\r\n" : "\n"; }

int RunDemoScript(const std::string& path, const std::vector<std::string>& arguments, const DemoPart& part) {
  if (path.empty()) return part.job(true);
  std::ifstream script(path);
  if (!script) {
    WriteOut("Error=demo script not readable: " + path + "\n");
    return 3;
  }
  std::string line;
  while (std::getline(script, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t space = line.find(' ');
    const std::string verb = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    if (verb == "say") {
      WriteOut(DecodeEscapes(rest) + DemoLineEnd());
    } else if (verb == "crlf") {
      crlfLines = true;
    } else if (verb == "write") {
      WriteOut(DecodeEscapes(rest));
    } else if (verb == "sleep") {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(rest.c_str())));
    } else if (verb == "standard" || verb == "files") {
      const int code = part.job(verb == "standard");
      // A failing job ends the script at once with its code.
      if (code != 0) return code;
    } else if (verb == "grandchild-until") {
      LeaveGrandchildUntil(rest);
    } else if (verb == "until") {
      WaitForFile(rest);
    } else if (verb == "flood") {
      const std::string line = "Progress=0.5\n";
      std::string bytes;
      // Whole 13-byte lines are added until the total reaches BYTES: 30 gives three lines, 39
      // bytes, and zero or less writes nothing; these lines end in "\n" even after "crlf".
      for (long n = std::atol(rest.c_str()); n > 0; n -= static_cast<long>(line.size())) bytes += line;
      WriteOut(bytes);
    } else if (verb == "touch") {
      std::ofstream(rest) << "done\n";
    } else if (verb == "record") {
      std::ofstream record(rest, std::ios::trunc);
      for (const std::string& argument : arguments) record << argument << '\n';
    } else if (verb == "crash") {
      CrashNow();  // ends abnormally, without a verdict
    } else if (verb == "exit") {
      return std::atoi(rest.c_str());
    }
  }
  return 0;
}
