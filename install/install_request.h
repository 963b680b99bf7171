// What one installation attempt is asked to do, fixed before it starts: the
// package URL and where the package goes, the user's choices, the owner's
// settings and the engines' timing. An attempt keeps its own copy, so a
// later attempt's choices can never reach an earlier one's stages.
#pragma once
#include <string>

#include "download/downloader.h"

// The owner's settings that the stages obey.
struct InstallOptions {
  int downloadType = 1;                // which engine (DownloadType)
  bool installNewOverRunning = false;  // -insnew: wait for the running product before uninstalling
  std::wstring instCmd;                // extra package arguments (InstCmd)
  DownloadContext download;            // libcurl flag and failure reporter for the engine
  bool requireSignedPackage = false;   // RequireSignedPackage: the package and the uninstaller copy must be the maker's
  // Where a download is kept between runs; empty: the installer's own
  // (platform/resume_folder.h). Tests point it elsewhere.
  std::wstring resumeFolder;
};

struct InstallRequest {
  std::wstring url;               // the package's URL
  std::wstring oldUninstaller;    // the installed version's uninstaller; empty: nothing to remove first
  std::wstring installDirectory;  // the chosen installation folder
  std::wstring packagePath;       // set by the attempt: its staging folder's package file
  bool desktopShortcut = true;
  bool startMenuShortcut = true;
  bool administratorAccount = true;  // the package's "-adminact="
  bool elevated = true;              // the package's "-authorizationact="
  std::wstring language;             // the package's "-inslang=" (empty: none)
  InstallOptions options;
  DownloadTiming timing;             // the engines' pauses (tests shorten them)
};
