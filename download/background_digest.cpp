/*
 * Hashes a stream on a worker thread. Feed copies bytes into a block taken from free_, Submit
 * moves each full block to queued_, and Hash takes the blocks in order, updates the digest and
 * puts each block back in free_. HashSeed runs first on the worker, so a resumed file's leading
 * bytes are hashed before anything fed. FinishHex submits the partial block, sets finishing_ and
 * joins the thread; the destructor sets abandoned_ instead. The lists and flags are shared under
 * mutex_, and each change is signalled through changed_.
 */
#include "download/background_digest.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/paths.h"

BackgroundDigest::BackgroundDigest(const std::wstring& seedPath, int64_t seedBytes)
    : seedPath_(seedPath), seedBytes_(seedBytes > 0 ? seedBytes : 0) {
  for (size_t i = 0; i < kBlocks; ++i) free_.push_back(Block{std::make_unique<char[]>(kBlockSize), 0});
  thread_ = std::make_unique<Utils::Thread>(this, L"", [](void* self) { static_cast<BackgroundDigest*>(self)->Hash(); });
  if (thread_->HasHandle()) {
    thread_->Resume();
  } else {
    failed_ = true;  // no thread: Feed drops everything, the result is empty
  }
}

BackgroundDigest::~BackgroundDigest() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    abandoned_ = true;
  }
  changed_.notify_all();
  thread_.reset();
}

void BackgroundDigest::Feed(const void* bytes, size_t size) {
  const char* from = static_cast<const char*>(bytes);
  while (size > 0) {
    if (!filling_.bytes) {
      std::unique_lock<std::mutex> lock(mutex_);
      // The producer waits here while Hash holds every block; six blocks of 1 MiB bound the
      // unhashed bytes to 6 MiB.
      changed_.wait(lock, [this] { return !free_.empty() || failed_ || abandoned_; });
      if (failed_ || abandoned_) return;
      filling_ = std::move(free_.back());
      free_.pop_back();
      filling_.size = 0;
    }
    const size_t taken = std::min(size, kBlockSize - filling_.size);
    std::memcpy(filling_.bytes.get() + filling_.size, from, taken);
    filling_.size += taken;
    from += taken;
    size -= taken;
    // A block is submitted only when it is full; the rest waits for more Feed calls or for
    // FinishHex.
    if (filling_.size == kBlockSize) Submit(std::move(filling_));
  }
}

void BackgroundDigest::Submit(Block block) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queued_.push_back(std::move(block));
  }
  // Leaves filling_ empty, so the next Feed takes a fresh block from free_.
  filling_ = Block();
  changed_.notify_all();
}

std::string BackgroundDigest::FinishHex() {
  if (filling_.bytes && filling_.size > 0) Submit(std::move(filling_));
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finishing_ = true;
  }
  changed_.notify_all();
  if (thread_) thread_->Join();
  std::lock_guard<std::mutex> lock(mutex_);
  return failed_ ? std::string() : result_;
}

bool BackgroundDigest::HashSeed() {
  if (seedBytes_ == 0) return true;
  const Platform::OwnedFile file = Platform::OpenFile(seedPath_, "rb");
  if (!file) return false;
  std::vector<char> chunk(1 << 16);
  int64_t left = seedBytes_;
  while (left > 0) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (abandoned_) return false;
    }
    const size_t want = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(chunk.size())));
    const size_t got = std::fread(chunk.data(), 1, want, file.get());
    if (got == 0 || !digest_.Update(chunk.data(), got)) return false;
    left -= static_cast<int64_t>(got);
  }
  return true;
}

void BackgroundDigest::Hash() {
  bool ok = HashSeed();
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return !queued_.empty() || finishing_ || abandoned_; });
    // Once finishing_ is set, the loop ends only after queued_ is drained; abandoned_ ends it at
    // once and leaves queued blocks unhashed.
    if (abandoned_ || queued_.empty()) break;
    Block block = std::move(queued_.front());
    queued_.pop_front();
    lock.unlock();
    // Hashing runs without the lock so Feed can fill other blocks meanwhile. After a failure,
    // blocks are still returned to free_, so the producer is not left waiting.
    if (ok) ok = digest_.Update(block.bytes.get(), block.size);
    lock.lock();
    free_.push_back(std::move(block));
    if (!ok) failed_ = true;
    changed_.notify_all();
  }
  if (!ok) failed_ = true;
  // A seed that could not be read leaves ok false, which sets failed_, and FinishHex then returns
  // an empty string.
  if (!failed_ && !abandoned_) result_ = digest_.FinishHex();
  changed_.notify_all();
}
