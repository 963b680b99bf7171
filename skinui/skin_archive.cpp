/*
 * Reads a 7z archive from memory with the 7z SDK and copies every file into its own byte vector at
 * open time, so later lookups and reads never touch the archive again. The SDK reads through
 * MemoryLookStream, a callback table over the caller's buffer, and allocates through a bounded
 * allocator. ArchiveReader frees the SDK's database and decompression cache on every exit path.
 * Lookups compare names case-insensitively and accept backslashes for slashes.
 */
#include "skinui/skin_archive.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>

#include "platform/paths.h"
#include "platform/wide_text.h"

extern "C" {
#include "7z.h"
#include "7zCrc.h"
}

namespace SkinUI {
namespace {

// Refuse any single allocation above this: the skin is well under 1 MiB, and
// a damaged header may claim absurd sizes.
constexpr size_t kMaxAllocation = 64u * 1024u * 1024u;

void* BoundedAlloc(ISzAllocPtr, size_t size) {
  // A zero-size request also gets null.
  if (size == 0 || size > kMaxAllocation) return nullptr;
  return std::malloc(size);
}
void BoundedFree(ISzAllocPtr, void* address) { std::free(address); }
const ISzAlloc kAllocator = {BoundedAlloc, BoundedFree};

// A look-in stream straight over the caller's bytes: "look" hands out the
// rest of the buffer, so nothing is copied.
struct MemoryLookStream {
  // This member must stay first: Self recovers the struct from the interface pointer by a cast,
  // which relies on vt sitting at offset zero.
  ILookInStream vt;
  const uint8_t* data;
  size_t size;
  size_t pos;
};

MemoryLookStream* Self(ILookInStreamPtr p) {
  return reinterpret_cast<MemoryLookStream*>(const_cast<ILookInStream*>(p));
}

SRes Look(ILookInStreamPtr p, const void** buf, size_t* size) {
  MemoryLookStream* s = Self(p);
  // pos never passes size, because Skip, Read and Seek all clamp or refuse, so this subtraction
  // cannot wrap.
  const size_t available = s->size - s->pos;
  if (*size > available) *size = available;
  *buf = s->data + s->pos;
  return SZ_OK;
}

SRes Skip(ILookInStreamPtr p, size_t offset) {
  MemoryLookStream* s = Self(p);
  // A skip past the end is refused rather than clamped.
  if (offset > s->size - s->pos) return SZ_ERROR_INPUT_EOF;
  s->pos += offset;
  return SZ_OK;
}

SRes Read(ILookInStreamPtr p, void* buf, size_t* size) {
  MemoryLookStream* s = Self(p);
  const size_t available = s->size - s->pos;
  // At the end of the buffer the read returns SZ_OK with a size of 0.
  if (*size > available) *size = available;
  if (*size > 0) std::memcpy(buf, s->data + s->pos, *size);
  s->pos += *size;
  return SZ_OK;
}

SRes Seek(ILookInStreamPtr p, Int64* pos, ESzSeek origin) {
  MemoryLookStream* s = Self(p);
  Int64 base = 0;
  if (origin == SZ_SEEK_CUR) base = static_cast<Int64>(s->pos);
  else if (origin == SZ_SEEK_END) base = static_cast<Int64>(s->size);
  const Int64 target = base + *pos;
  // A target before the start or beyond the end is an error, while a target exactly at the end is
  // allowed.
  if (target < 0 || static_cast<UInt64>(target) > s->size) return SZ_ERROR_READ;
  s->pos = static_cast<size_t>(target);
  *pos = target;
  return SZ_OK;
}

// The database and the block cache, freed together however we leave.
struct ArchiveReader {
  CSzArEx db;
  // The block index, cache pointer and cache size go to every extract call and are kept across the
  // loop, so files in the same solid block are decompressed once. All ones means no block has been
  // read yet.
  UInt32 blockIndex = 0xFFFFFFFF;
  Byte* cache = nullptr;
  size_t cacheSize = 0;

  ArchiveReader() { SzArEx_Init(&db); }
  ~ArchiveReader() {
    ISzAlloc_Free(&kAllocator, cache);
    SzArEx_Free(&db, &kAllocator);
  }
  ArchiveReader(const ArchiveReader&) = delete;
  ArchiveReader& operator=(const ArchiveReader&) = delete;
};

// The name as the archive stores it: UTF-16 units up to the first zero.
std::wstring NameToWide(const std::vector<UInt16>& units) {
  std::u16string name;
  // Stops at the first zero unit, so the terminator in the SDK's buffer is not copied.
  for (size_t i = 0; i < units.size() && units[i] != 0; ++i) name += static_cast<char16_t>(units[i]);
  return Platform::Utf16ToWide(name);
}

wchar_t FoldCase(wchar_t c) { return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c))); }

// Markup writes paths with "\"; the archive stores "/".
wchar_t FoldRequested(wchar_t c) { return c == L'\\' ? L'/' : FoldCase(c); }

}  // namespace

std::unique_ptr<CSkinArchive> CSkinArchive::OpenFromMemory(const uint8_t* bytes, size_t size) {
  if (!bytes || size == 0) return nullptr;
  // A function-local static runs CrcGenerateTable once, even when callers arrive at the same time.
  static const bool crcReady = (CrcGenerateTable(), true);
  (void)crcReady;

  // The stream reads the caller's bytes only during this call. The entries copy their data, so the
  // archive does not keep the buffer.
  MemoryLookStream stream{{Look, Skip, Read, Seek}, bytes, size, 0};
  ArchiveReader reader;
  if (SzArEx_Open(&reader.db, &stream.vt, &kAllocator, &kAllocator) != SZ_OK) return nullptr;

  std::unique_ptr<CSkinArchive> archive(new CSkinArchive());
  std::vector<UInt16> name;
  size_t total = 0;
  for (UInt32 i = 0; i < reader.db.NumFiles; ++i) {
    if (SzArEx_IsDir(&reader.db, i)) continue;
    const size_t nameLength = SzArEx_GetFileNameUtf16(&reader.db, i, nullptr);
    // The first call gets the length and the second fills the buffer; one extra zero unit is kept
    // as a terminator.
    name.assign(nameLength + 1, 0);
    SzArEx_GetFileNameUtf16(&reader.db, i, name.data());

    size_t offset = 0;
    size_t processed = 0;
    const SRes result = SzArEx_Extract(&reader.db, &stream.vt, i, &reader.blockIndex, &reader.cache,
                                       &reader.cacheSize, &offset, &processed, &kAllocator, &kAllocator);
    // The extracted range must lie inside the cache before it is copied.
    if (result != SZ_OK || (processed > 0 && (!reader.cache || offset > reader.cacheSize ||
                                             processed > reader.cacheSize - offset))) {
      break;  // keep what was read so far
    }
    // Written as a subtraction so that total plus processed cannot overflow.
    if (processed > kMaxAllocation - total) break;  // the whole skin, too, stays within the bound
    total += processed;
    Entry entry;
    entry.name = NameToWide(name);
    // index is the archive's file number, not the position in entries_, because directories are
    // skipped.
    entry.index = i;
    entry.size = processed;
    if (processed > 0) entry.data.assign(reader.cache + offset, reader.cache + offset + processed);
    archive->entries_.push_back(std::move(entry));
  }
  return archive;
}

std::unique_ptr<CSkinArchive> CSkinArchive::OpenFromFile(const std::wstring& path) {
  std::vector<uint8_t> bytes;
  if (Platform::ReadWholeFile(path, kMaxAllocation, bytes) != Platform::ReadFileStatus::Ok) return nullptr;
  return OpenFromMemory(bytes.data(), bytes.size());
}

bool CSkinArchive::FindItem(const std::wstring& name, uint32_t& index, uint64_t& size) const {
  for (const Entry& entry : entries_) {
    if (entry.name.size() != name.size()) continue;
    bool equal = true;
    for (size_t i = 0; i < name.size() && equal; ++i) equal = FoldCase(entry.name[i]) == FoldRequested(name[i]);
    if (equal) {
      index = entry.index;
      size = entry.size;
      return true;
    }
  }
  return false;
}

const CSkinArchive::Entry* CSkinArchive::EntryByIndex(uint32_t index) const {
  for (const Entry& entry : entries_) {
    if (entry.index == index) return &entry;
  }
  return nullptr;
}

bool CSkinArchive::ReadItem(uint32_t index, uint8_t* buffer, size_t bufferSize) const {
  const Entry* entry = EntryByIndex(index);
  // The buffer may be larger than the entry, and only the entry's bytes are written. An unknown
  // index or a short buffer gives false and writes nothing.
  if (!entry || !buffer || bufferSize < entry->data.size()) return false;
  if (!entry->data.empty()) std::memcpy(buffer, entry->data.data(), entry->data.size());
  return true;
}

}  // namespace SkinUI
