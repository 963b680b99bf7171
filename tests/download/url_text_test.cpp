// What a URL and a Content-Range look like to the engines' checks and logs:
// the redacted form of a URL, and which 206 ranges are taken.
#include <gtest/gtest.h>

#include "download/content_range.h"
#include "download/url_redaction.h"

namespace {

TEST(UrlRedactionTest, KeepsSchemeHostPortAndPathOnly) {
  const struct {
    const wchar_t* url;
    const wchar_t* redacted;
  } cases[] = {
      {L"https://user:secret@dl.example.com:8443/pkg/ab12/a.exe?token=x&sig=y#top",
       L"https://dl.example.com:8443/pkg/ab12/a.exe"},
      {L"http://dl.example.com/a.exe?", L"http://dl.example.com/a.exe"},
      {L"http://user@dl.example.com", L"http://dl.example.com"},
      {L"http://a:b@c@dl.example.com/x", L"http://dl.example.com/x"},   // the last "@" ends the credentials
      {L"http://dl.example.com?k=u@v", L"http://dl.example.com"},       // "@" in the query is no user
      {L"http://dl.example.com/mail@box/a.exe", L"http://dl.example.com/mail@box/a.exe"},  // nor in the path
      {L"http://[::1]:80/a#frag", L"http://[::1]:80/a"},
      {L"dl.example.com/a?b", L"dl.example.com/a"},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(RedactedUrl(c.url), c.redacted);
}

TEST(ContentRangeTest, OnlyTheAskedRangeOfThePackageIsTaken) {
  const struct {
    const char* value;
    bool taken;
  } cases[] = {
      {"bytes 100-199/1000", true},
      {"bytes 100-199/*", true},
      {" bytes 100-199/1000\r\n", true},
      {"bytes 107-206/1000", false},  // shifted
      {"bytes 100-150/1000", false},  // shorter than asked
      {"bytes 100-299/1000", false},  // longer than asked
      {"bytes 100-199/1001", false},  // another file
      {"bytes 100-199", false},
      {"bytes */1000", false},
      {"items 100-199/1000", false},
      {"bytes 100-199/1000x", false},
      {"bytes 99999999999999999999-199/1000", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ContentRangeMatches(c.value, 100, 199, 1000), c.taken) << c.value;
}

}  // namespace
