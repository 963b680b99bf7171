// The platform's MD5 against the known answers of RFC 1321, whole and fed in
// pieces; a digest is only read once.
#include "platform/md5_digest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Md5Digest, KnownAnswersWholeAndInPieces) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& [text, expected] : cases) {
    Platform::Md5Digest whole;
    ASSERT_TRUE(whole.Update(text.data(), text.size()));
    EXPECT_EQ(whole.FinishHex(), expected) << text;
    Platform::Md5Digest pieces;
    for (char c : text) ASSERT_TRUE(pieces.Update(&c, 1));
    EXPECT_EQ(pieces.FinishHex(), expected) << text;
  }
}

}  // namespace
