// BackgroundDigest against the one-shot digest of the same bytes: streams
// longer than all its blocks together fed in uneven pieces, a seed read from
// a file first, a seed that cannot be read, and an abandoned digest.
#include "download/background_digest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>

#include "tests/download/download_test_support.h"

namespace {

struct DigestCase {
  const char* name;
  size_t seedBytes;  // leading bytes that come from the file
  size_t pieceSize;  // size of each Feed
};

TEST(BackgroundDigestTest, StreamedDigestEqualsTheDigestOfTheWhole) {
  const std::string body = PatternBody(BackgroundDigest::kBlockSize * (BackgroundDigest::kBlocks + 3) + 12345);
  TempFolder folder;
  {
    std::ofstream seed(folder.Path("seed"), std::ios::binary);
    seed << body;
  }
  const DigestCase cases[] = {{"no seed, small pieces", 0, 16384 + 7},
                              {"no seed, pieces larger than a block", 0, BackgroundDigest::kBlockSize * 2 + 1},
                              {"seed of a few bytes", 100, 65536},
                              {"seed past several blocks", BackgroundDigest::kBlockSize * 3 + 5, 511},
                              {"everything from the seed", body.size(), 1}};
  for (const DigestCase& c : cases) {
    SCOPED_TRACE(c.name);
    BackgroundDigest digest(folder.WidePath("seed"), static_cast<int64_t>(c.seedBytes));
    for (size_t at = c.seedBytes; at < body.size(); at += c.pieceSize)
      digest.Feed(body.data() + at, std::min(c.pieceSize, body.size() - at));
    EXPECT_EQ(digest.FinishHex(), Md5Hex(body));
  }
}

TEST(BackgroundDigestTest, UnreadableOrShortSeedGivesNoDigest) {
  TempFolder folder;
  {
    std::ofstream seed(folder.Path("short"), std::ios::binary);
    seed << "abc";
  }
  for (const char* name : {"missing", "short"}) {
    SCOPED_TRACE(name);
    BackgroundDigest digest(folder.WidePath(name), 10);
    digest.Feed("xyz", 3);
    EXPECT_EQ(digest.FinishHex(), "");
  }
}

TEST(BackgroundDigestTest, AbandonedWhileTheProducerHasFilledEveryBlock) {
  const std::string block(BackgroundDigest::kBlockSize, 'x');
  auto digest = std::make_unique<BackgroundDigest>();
  for (size_t i = 0; i < BackgroundDigest::kBlocks * 4; ++i) digest->Feed(block.data(), block.size());
  digest.reset();  // joins without hashing what is still queued
  SUCCEED();
}

}  // namespace
