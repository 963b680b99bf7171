/*
 * Keeps the process-wide skin resource settings and reads skin files through them. One state, made
 * on first use, holds the resource directory prefixed to disk paths, the archive name and whether
 * the opened archive is kept. With no archive name every read goes to disk under the directory.
 * Otherwise reads look the name up in the archive: either the kept one or one opened for that read
 * alone. PrepareForWindow fills in a default directory and selects the archive for a window, and
 * Reset returns the state to how it started.
 */
#include "skinui/skin_resources.h"

#include <memory>

#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/module_resources.h"
#include "platform/process_info.h"
#include "skinui/skin_archive.h"

namespace SkinUI {
namespace {

// An empty archiveName means files are read from disk; archive is set only while archiveKept is
// true.
struct ResourceState {
  std::wstring directory;
  std::wstring archiveName;
  bool archiveKept = false;
  std::unique_ptr<CSkinArchive> archive;
};

ResourceState& State() {
  static ResourceState state;
  return state;
}

// The archive every read uses: the kept one, or one opened for this read.
const CSkinArchive* ArchiveForRead(std::unique_ptr<CSkinArchive>& temporary) {
  // When the archive is not kept it is reopened on every read. `temporary` owns it and must
  // outlive the returned pointer, which is null when opening fails.
  ResourceState& state = State();
  if (state.archiveKept) return state.archive.get();
  temporary = CSkinArchive::OpenFromFile(CSkinResources::DiskPath(state.archiveName));
  return temporary.get();
}

}  // namespace

void CSkinResources::SetResourceDirectory(const std::wstring& path) {
  std::wstring directory = path;
  // A trailing separator is added so DiskPath can simply append names; an empty path stays empty,
  // leaving names as given.
  if (!directory.empty() && !Platform::IsAnySeparator(directory.back())) directory += Platform::kPathSeparator;
  State().directory = directory;
}

const std::wstring& CSkinResources::ResourceDirectory() { return State().directory; }

void CSkinResources::SetArchiveFromMemory(const uint8_t* bytes, size_t size) {
  ResourceState& state = State();
  // While the memory archive is current, further calls keep it and ignore the new bytes.
  if (state.archiveName == kMemoryArchiveName) return;
  state.archive.reset();
  state.archiveName = kMemoryArchiveName;
  // If opening fails the archive stays null but marked as kept, so every archive read then fails.
  state.archiveKept = true;
  state.archive = CSkinArchive::OpenFromMemory(bytes, size);
}

void CSkinResources::SetArchiveFile(const std::wstring& name, bool keep) {
  ResourceState& state = State();
  // Setting the same name and mode again keeps the open archive instead of reopening it; an empty
  // name sends reads back to disk.
  if (name == state.archiveName && keep == state.archiveKept) return;
  state.archive.reset();
  state.archiveName = name;
  state.archiveKept = keep;
  // Without keep nothing is opened now, and each read opens the file itself.
  if (keep) state.archive = CSkinArchive::OpenFromFile(DiskPath(name));
}

bool CSkinResources::OpenArchiveFromModuleResource(unsigned id) {
  Platform::ModuleResource resource;
  if (!Platform::FindModuleResource(kArchiveResourceType, id, resource)) return false;
  if (!resource.data || resource.size == 0) return false;
  // The archive is decompressed completely while opening, so the resource
  // bytes are not needed afterwards and no copy is kept.
  SetArchiveFromMemory(resource.data, resource.size);
  return true;
}

bool CSkinResources::PrepareForWindow(SkinResourceKind kind, const std::wstring& skinFolder,
                                      const std::wstring& archiveFile, const std::wstring& resourceName) {
  // The default directory is computed only while none is set: the executable's folder plus
  // skinFolder, or skinFolder alone when the executable path has no folder part.
  if (State().directory.empty()) {
    const std::wstring executable = Platform::ExecutablePath();
    const bool inFolder = Platform::FileNameOf(executable).size() != executable.size();
    SetResourceDirectory((inFolder ? Platform::ParentFolder(executable) + Platform::kPathSeparator : std::wstring()) +
                         skinFolder);
  }
  switch (kind) {
    case SkinResourceKind::kArchiveFile:
      SetArchiveFile(archiveFile, true);
      return true;
    case SkinResourceKind::kArchiveResource: {
      unsigned id = 0;
      for (wchar_t c : resourceName) {
        // Only decimal digits are accepted; checking the value before each digit keeps the
        // arithmetic from overflowing.
        if (c < L'0' || c > L'9' || id > 0xFFFF) return false;
        id = id * 10 + static_cast<unsigned>(c - L'0');
      }
      return !resourceName.empty() && OpenArchiveFromModuleResource(id);
    }
    // These leave the archive settings unchanged.
    case SkinResourceKind::kFiles:
    case SkinResourceKind::kMarkupResource:
      return true;
  }
  return false;
}

const std::wstring& CSkinResources::ArchiveName() { return State().archiveName; }
bool CSkinResources::ArchiveKept() { return State().archiveKept; }
const CSkinArchive* CSkinResources::KeptArchive() { return State().archiveKept ? State().archive.get() : nullptr; }

bool CSkinResources::ReadSkinFile(const std::wstring& name, std::vector<uint8_t>& bytes, std::wstring& error) {
  bytes.clear();
  ResourceState& state = State();
  // Disk reads are capped at kMaxSkinFileSize, and an empty file counts as a failure.
  if (state.archiveName.empty()) {
    switch (Platform::ReadWholeFile(DiskPath(name), kMaxSkinFileSize, bytes)) {
      case Platform::ReadFileStatus::Ok:
        if (!bytes.empty()) return true;
        error = L"File is empty";
        return false;
      case Platform::ReadFileStatus::CannotOpen: error = L"Error opening file"; return false;
      case Platform::ReadFileStatus::TooLarge: error = L"File too large"; return false;
      case Platform::ReadFileStatus::ReadError: error = L"Could not read file"; return false;
    }
    return false;
  }
  std::unique_ptr<CSkinArchive> temporary;
  const CSkinArchive* archive = ArchiveForRead(temporary);
  if (!archive) {
    error = L"Error opening zip file";
    return false;
  }
  uint32_t index = 0;
  uint64_t size = 0;
  if (!archive->FindItem(name, index, size)) {
    error = L"Could not find ziped file";
    return false;
  }
  // Sizes are checked against the size FindItem reports, before any buffer is made.
  if (size == 0) {
    error = L"File is empty";
    return false;
  }
  if (size > kMaxSkinFileSize) {
    error = L"File too large";
    return false;
  }
  bytes.resize(static_cast<size_t>(size));
  if (!archive->ReadItem(index, bytes.data(), bytes.size())) {
    // On a failed read the buffer is emptied, so no partial content is returned.
    bytes.clear();
    error = L"Could not unzip file";
    return false;
  }
  return true;
}

bool CSkinResources::ReadResourceBytes(const std::wstring& name, std::vector<uint8_t>& bytes) {
  bytes.clear();
  ResourceState& state = State();
  // Unlike ReadSkinFile, resource reads have no size cap and give no error text; empty content
  // still fails.
  if (state.archiveName.empty()) {
    return Platform::ReadWholeFile(DiskPath(name), static_cast<size_t>(-1), bytes) == Platform::ReadFileStatus::Ok &&
           !bytes.empty();
  }
  std::unique_ptr<CSkinArchive> temporary;
  const CSkinArchive* archive = ArchiveForRead(temporary);
  uint32_t index = 0;
  uint64_t size = 0;
  if (!archive || !archive->FindItem(name, index, size) || size == 0) return false;
  bytes.resize(static_cast<size_t>(size));
  if (!archive->ReadItem(index, bytes.data(), bytes.size())) {
    bytes.clear();
    return false;
  }
  return true;
}

void CSkinResources::Reset() {
  ResourceState& state = State();
  state.archive.reset();
  state.archiveName.clear();
  state.archiveKept = false;
  // Clearing the directory lets the next PrepareForWindow compute it again.
  state.directory.clear();
}

std::wstring CSkinResources::DiskPath(const std::wstring& name) {
  // The joined path is converted to the platform's separators.
  return Platform::WithPlatformSeparators(State().directory + name);
}

}  // namespace SkinUI
