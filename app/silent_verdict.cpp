/*
 * Turns the facts of a failed silent run into one line for standard error. SilentVerdict gathers
 * those facts while the attempt runs: NoteStage takes the verdict stage codes, the log observer
 * takes attempt counts, checksum failures and libcurl codes, and the wrapped failure reporter
 * takes HTTP statuses. The observer and the reporter run on worker threads, so every field is
 * written and read under one mutex. FailureLine hands the gathered SilentFailure to
 * SilentFailureLine. SilentFailureLine picks its words from the stage code, then from the most
 * specific download cause it can find.
 */
#include "app/silent_verdict.h"

#include <cstdio>
#include <cwchar>

#include "download/downloader.h"
#include "download/result_codes.h"
#include "download/url_redaction.h"
#include "install/install_codes.h"
#include "utils/text.h"

namespace {

// Carriage returns, line feeds and tabs become spaces so that quoted server or package text cannot
// split the single line.
std::string Utf8(const std::wstring& text) {
  std::string bytes = Utils::WideToUtf8(text);
  for (char& c : bytes)
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  return bytes;
}

// "http://host:port/path" -> host and port ("" when the URL names none).
void HostOf(const std::wstring& url, std::wstring& host, std::wstring& port) {
  size_t begin = url.find(L"://");
  begin = begin == std::wstring::npos ? 0 : begin + 3;
  size_t end = url.find_first_of(L"/?#", begin);
  std::wstring authority = url.substr(begin, end == std::wstring::npos ? std::wstring::npos : end - begin);
  const size_t at = authority.rfind(L'@');
  if (at != std::wstring::npos) authority.erase(0, at + 1);  // no credentials in messages
  const size_t colon = authority.rfind(L':');
  const size_t bracket = authority.rfind(L']');
  if (colon != std::wstring::npos && (bracket == std::wstring::npos || colon > bracket)) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  } else {
    host = authority;
    port.clear();
  }
}

// libcurl's result codes in the words an administrator looks for; an HTTP
// error names the status the server answered with when it is known.
std::string CurlReason(int code, const std::wstring& url, int httpStatus) {
  std::wstring hostText;
  std::wstring portText;
  HostOf(url, hostText, portText);
  // When the URL yields no host, the messages say "the download server" instead.
  const std::string host = hostText.empty() ? std::string("the download server") : Utf8(hostText);
  const std::string at = portText.empty() ? host : host + " port " + Utf8(portText);
  switch (code) {
    case 1: return "the URL's protocol is not supported: " + Utf8(RedactedUrl(url));
    case 3: return "the URL is not valid: " + Utf8(RedactedUrl(url));
    case 5: return "could not resolve the proxy";
    case 6: return "could not resolve host " + host;
    case 7: return "could not connect to " + at;
    case 18: return "the connection to " + host + " ended before the whole package arrived";
    case 22:
      return httpStatus > 0 ? host + " answered HTTP " + std::to_string(httpStatus) + " for " + Utf8(url)
                            : host + " answered with an HTTP error";
    case 23: return "could not write the package to the disk";
    case 27: return "out of memory";
    case 28: return "the connection to " + host + " timed out";
    case 33: return host + " refused to resume the download";
    case 35:
    case 51:
    case 53:
    case 54:
    case 58:
    case 59:
    case 60:
    case 77:
    case 80:
    case 82:
    case 83:
    case 90:
    // These codes all get the same words, and the number is kept so the exact libcurl error can
    // still be looked up.
    case 91: return "the secure connection to " + host + " failed (libcurl error " + std::to_string(code) + ")";
    case 47: return "too many redirects from " + host;
    case 52: return host + " sent no answer";
    case 55: return "sending to " + host + " failed";
    case 56: return "the connection to " + host + " broke off";
    case 61: return host + " sent the package in an encoding that cannot be read";
    default: return "libcurl error " + std::to_string(code);
  }
}

std::string LogHint(const std::wstring& logFile) {
  // The hint is added only when a -log file was given. Otherwise nothing is appended.
  return logFile.empty() ? std::string() : "; the log is in " + Utf8(logFile);
}

// Causes are tried from most to least specific. First comes the system downloader's own text
// (value 0 is a checksum mismatch, any other value is shown in hex, e.g. 5 becomes "0x00000005").
// Next comes a positive stage value taken as a libcurl code, then a checksum failure with value 0,
// then the last libcurl code from the log, then an HTTP status of 300 or more, and last the
// engine's own negative codes.
std::string DownloadReason(const SilentFailure& f) {
  const int value = static_cast<int>(f.value);
  if (f.text == L"URLDownloadToFile") {
    if (value == 0) return "the package did not match its MD5 checksum";
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(value));
    return "the system download failed with code " + std::string(hex);
  }
  if (value > 0) return CurlReason(value, f.url, f.httpStatus);
  if (f.checksumFailed && value == 0) return "the package did not match its MD5 checksum, also when fetched again";
  if (f.curlCode > 0) return CurlReason(f.curlCode, f.url, f.httpStatus);
  if (f.httpStatus >= 300) {
    std::wstring host;
    std::wstring port;
    HostOf(f.url, host, port);
    return (host.empty() ? std::string("the download server") : Utf8(host)) + " answered HTTP " +
           std::to_string(f.httpStatus) + " for " + Utf8(RedactedUrl(f.url));
  }
  switch (value) {
    case kLengthUnknown: return "the server did not announce the package's size (no package there, or one below 1 MiB)";
    case kNoHandle: return "libcurl could not start a transfer";
    case kPartFileUnopened: return "could not open the package's part file in the staging folder";
    case static_cast<int>(kNoStagingFolder): return "could not make a private staging folder for the package";
    case kRenameFailed: return "could not move the complete package into place";
    default: return "the download engine gave up (" + std::to_string(value) + ")";
  }
}

}  // namespace

// The attempt count is written only when records were seen: 1 gives "after 1 attempt", 6 gives
// "after 6 attempts", and 0 leaves it out.
std::string SilentFailureLine(const SilentFailure& f) {
  std::string line = "velmora-setup: ";
  const int value = static_cast<int>(f.value);
  switch (f.code) {
    case DL_CODE_FAIL:
      line += "download failed";
      if (f.attempts > 0) line += " after " + std::to_string(f.attempts) + (f.attempts == 1 ? " attempt" : " attempts");
      line += ": " + DownloadReason(f);
      break;
    case IST_CODE_FAIL:
      line += "install failed: ";
      if (value == 2) {
        line += "the package could not be started";
      } else if (value == kVerdictFailure) {
        line += "the package reported an error: " + Utf8(f.text);
      } else {
        line += "the package reported failure or ended abnormally";
      }
      break;
    case UNIST_CODE_FAIL:
      line += "removal of the old version failed: ";
      line += value == 1 ? "its uninstaller is missing" : "its uninstaller could not be started";
      break;
    case UNIST_CODE_ERROR:
      line += "removal of the old version failed: ";
      // Only this exact text gets the generic wording. Any other text from the uninstaller is
      // quoted.
      line += f.text == L"安装包卸载失败" ? std::string("its uninstaller reported failure")
                                          : "its uninstaller reported an error: " + Utf8(f.text);
      break;
    default:
      // A code outside the four verdict codes is named by its number, so the line is never empty.
      line += "failed with stage code " + std::to_string(f.code);
      break;
  }
  return line + LogHint(f.logFile);
}

std::string SilentRefusalLine(InstallFlow::Refusal refusal, const std::wstring& folder, const std::wstring& logFile) {
  std::string why;
  switch (refusal) {
    case InstallFlow::Refusal::ProductRunning:
      why = "Velmora is running; close it, or pass -insnew=true to install once it has ended";
      break;
    case InstallFlow::Refusal::UninstallerRunning: why = "the uninstaller of Velmora is running"; break;
    case InstallFlow::Refusal::InvalidPath: why = "the folder cannot be used: " + Utf8(folder); break;
    case InstallFlow::Refusal::LowDiskSpace: why = "less than 1 GiB is free for " + Utf8(folder); break;
    case InstallFlow::Refusal::None: why = "no reason"; break;
  }
  return "velmora-setup: start refused: " + why + LogHint(logFile);
}

std::string SilentNetworkRefusalLine(const std::wstring& logFile) {
  return "velmora-setup: start refused: the network check failed (-ischecknet=true)" + LogHint(logFile);
}

// Members are built in declaration order, so observer_ exists before this body runs and may
// already be calling NoteRecord from a worker. That is why these writes take the mutex.
SilentVerdict::SilentVerdict(std::wstring url, std::wstring logFile)
    : observer_([this](const std::wstring& record) { NoteRecord(record); }) {
  std::lock_guard<std::mutex> lock(mutex_);
  failure_.url = std::move(url);
  failure_.logFile = std::move(logFile);
}

void SilentVerdict::NoteStage(int32_t code, double value, const std::wstring& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Any notice that mentions "md5" marks the checksum as failed, whatever verdict follows.
  if (code == DL_CODE_NOTICE && text.find(L"md5") != std::wstring::npos) failure_.checksumFailed = true;
  // Each later verdict code replaces the earlier one, so the line describes the last failure
  // noted.
  if (code == DL_CODE_FAIL || code == IST_CODE_FAIL || code == UNIST_CODE_FAIL || code == UNIST_CODE_ERROR) {
    failure_.code = code;
    failure_.value = value;
    failure_.text = text;
    failed_ = true;
  }
}

std::function<void(const std::wstring&)> SilentVerdict::WatchFailureReports(
    std::function<void(const std::wstring&)> report) {
  // The returned function holds `this`, so this SilentVerdict must outlive every engine that calls
  // it.
  return [this, report = std::move(report)](const std::wstring& reason) {
    {
      // "...=404；": the status the length lookup got; 0 when nothing answered.
      const size_t eq = reason.rfind(L'=');
      if (eq != std::wstring::npos) {
        // wcstol stops at the first non-digit, so "...=404；" yields 404. A status of 0 (nothing
        // answered) keeps the status noted before.
        const int status = static_cast<int>(std::wcstol(reason.c_str() + eq + 1, nullptr, 10));
        std::lock_guard<std::mutex> lock(mutex_);
        if (status > 0) failure_.httpStatus = status;
      }
    }
    // The silent run passes no reporter, so there is only the status to keep.
    if (report) report(reason);
  };
}

void SilentVerdict::NoteRecord(const std::wstring& record) {
  const std::wstring message = Utils::LogMessageOf(record);
  if (message == L"start download") {
    std::lock_guard<std::mutex> lock(mutex_);
    // Each transfer logs "start download" once, so the count is the number of attempts.
    ++failure_.attempts;
  } else if (message == L"finish recv, md5 chaek failed and retry failed.") {
    std::lock_guard<std::mutex> lock(mutex_);
    failure_.checksumFailed = true;
  } else if (Utils::StartsWith(message, L"error:")) {
    // "error:<libcurl code>:<libcurl text>"; the engines' own negative codes
    // only repeat what the verdict says.
    const int code = static_cast<int>(std::wcstol(message.c_str() + 6, nullptr, 10));
    std::lock_guard<std::mutex> lock(mutex_);
    if (code > 0) failure_.curlCode = code;
  }
}

std::string SilentVerdict::FailureLine() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // The line stays empty until NoteStage has seen a verdict code, even if the records already hold
  // errors.
  return failed_ ? SilentFailureLine(failure_) : std::string();
}
