// MD5 of a byte stream computed on a thread of its own, so hashing runs
// beside receiving and writing instead of after it. The producer's bytes
// are copied into a few fixed blocks (memory stays bounded whatever the
// size of the stream); the producer waits while every block is queued. It
// can be seeded first with the leading bytes of a file (a resumed download).
// One producer at a time; the thread is joined by FinishHex() or the
// destructor.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/md5_digest.h"
#include "utils/thread.h"

class BackgroundDigest {
 public:
  static constexpr size_t kBlockSize = 1 << 20;
  static constexpr size_t kBlocks = 6;

  // Starts hashing; the first `seedBytes` bytes of `seedPath` (none when 0)
  // come before anything fed.
  explicit BackgroundDigest(const std::wstring& seedPath = std::wstring(), int64_t seedBytes = 0);
  // Drops what is still queued and joins the thread.
  ~BackgroundDigest();
  BackgroundDigest(const BackgroundDigest&) = delete;
  BackgroundDigest& operator=(const BackgroundDigest&) = delete;

  // Queues a copy of the bytes; waits while all blocks are queued. Does
  // nothing once the digest has failed.
  void Feed(const void* bytes, size_t size);
  // Waits until everything fed is hashed: 32 lowercase hex digits, or empty
  // when reading the seed or hashing failed. Call once.
  std::string FinishHex();

 private:
  struct Block {
    std::unique_ptr<char[]> bytes;
    size_t size = 0;
  };
  void Hash();
  bool HashSeed();
  void Submit(Block block);  // caller holds no lock

  std::wstring seedPath_;
  int64_t seedBytes_ = 0;
  Platform::Md5Digest digest_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Block> free_;    // blocks the producer may fill
  std::deque<Block> queued_;   // blocks waiting to be hashed, in order
  Block filling_;              // the producer's current block (producer only)
  bool finishing_ = false;     // nothing more will be fed
  bool abandoned_ = false;     // stop at once, the result is not wanted
  bool failed_ = false;
  std::string result_;
  std::unique_ptr<Utils::Thread> thread_;  // last: joined before the members above go away
};
