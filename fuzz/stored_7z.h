// Packs a few named files into a 7z archive without compression (one folder,
// the Copy coder, no CRCs), so a harness can hand structured input to the
// skin archive reader in memory. Limits: empty files are left out.
#pragma once
#include <zlib.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace FuzzSupport {

using NamedFile = std::pair<std::string, std::string>;  // ASCII name, bytes

namespace detail {

// The archive's variable-length number: leading one bits count the extra
// little-endian bytes that follow the first.
inline void PutNumber(std::string& out, uint64_t value) {
  int extra = 0;
  while (extra < 8 && value >= (uint64_t{1} << (7 * (extra + 1)))) ++extra;
  const uint8_t prefix = static_cast<uint8_t>(0xFF00u >> extra);
  const uint8_t high = extra == 8 ? 0 : static_cast<uint8_t>(value >> (8 * extra));
  out += static_cast<char>(prefix | high);
  for (int i = 0; i < extra; ++i) out += static_cast<char>(value >> (8 * i));
}

inline void PutLittleEndian(std::string& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i));
}

inline uint32_t Crc(const std::string& bytes) {
  return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

}  // namespace detail

inline std::string StoredSevenZip(const std::vector<NamedFile>& input) {
  using detail::PutNumber;
  std::vector<NamedFile> files;
  for (const NamedFile& file : input)
    if (!file.second.empty()) files.push_back(file);
  std::string packed;
  for (const NamedFile& file : files) packed += file.second;

  std::string header;
  header += '\x01';  // header
  if (!files.empty()) {
    header += '\x04';  // main streams
    header += '\x06';  // pack info: position 0, one stream
    PutNumber(header, 0);
    PutNumber(header, 1);
    header += '\x09';
    PutNumber(header, packed.size());
    header += '\x00';
    header += '\x07';  // one folder with the Copy coder
    header += '\x0B';
    PutNumber(header, 1);
    header += '\x00';
    PutNumber(header, 1);
    header += '\x01';  // coder id of one byte
    header += '\x00';  // Copy
    header += '\x0C';
    PutNumber(header, packed.size());
    header += '\x00';
    header += '\x08';  // the folder's files
    header += '\x0D';
    PutNumber(header, files.size());
    if (files.size() > 1) {
      header += '\x09';
      for (size_t i = 0; i + 1 < files.size(); ++i) PutNumber(header, files[i].second.size());
    }
    header += '\x00';
    header += '\x00';
  }
  header += '\x05';  // files: names in UTF-16LE
  PutNumber(header, files.size());
  std::string names;
  names += '\x00';  // not external
  for (const NamedFile& file : files) {
    for (char c : file.first) detail::PutLittleEndian(names, static_cast<uint8_t>(c), 2);
    detail::PutLittleEndian(names, 0, 2);
  }
  header += '\x11';
  PutNumber(header, names.size());
  header += names;
  header += '\x00';
  header += '\x00';

  std::string start;
  detail::PutLittleEndian(start, packed.size(), 8);
  detail::PutLittleEndian(start, header.size(), 8);
  detail::PutLittleEndian(start, detail::Crc(header), 4);
  std::string archive("7z\xBC\xAF\x27\x1C\x00\x04", 8);
  detail::PutLittleEndian(archive, detail::Crc(start), 4);
  return archive + start + packed + header;
}

}  // namespace FuzzSupport
