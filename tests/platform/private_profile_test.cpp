/*
 * Checks the POSIX INI reader and writer against the rules of the Windows private-profile
 * functions: string and integer lookups, edits that change only the affected line, creating a new
 * file, and refusing writes that would change how the file parses. Each case first writes a fresh
 * file into a scratch folder, then calls the function under test and compares the result or the
 * file's bytes. Only the refusal test also runs on Windows; the others are skipped there because
 * the system reader and writer use another encoding or layout.
 */
#include "platform/private_profile.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/scratch_folder.h"
#include "tests/support/target_platform.h"

namespace {

// One read case holds the file's bytes, the section and key looked up, the default, and the buffer
// size in characters as passed to GetProfileString.
struct ReadCase {
  const char* name;
  std::string file;
  std::wstring section;
  std::wstring key;
  std::wstring defaultValue;
  size_t bufferChars;
  std::wstring expected;
};

TEST(PrivateProfile, ReadsWithTheWindowsRules) {
  SKIP_ON_WINDOWS("the system reader decodes the file in the ANSI code page, not UTF-8 as the POSIX reader does");
  // bufferChars acts like a Windows buffer that needs room for a terminating null. A size of 4
  // returns at most 3 characters, so "abcdef" reads as "abc" and the default "defaults" as "def".
  // Each row carries the name of the rule it checks, which is printed on failure.
  const ReadCase cases[] = {
      {"names ignore case, CRLF and blanks around '='", "[Install]\r\nDownloadType = 3 \r\n", L"install",
       L"DOWNLOADTYPE", L"d", 260, L"3"},
      {"byte-order mark", "\xEF\xBB\xBF[S]\nk=v\n", L"S", L"k", L"d", 260, L"v"},
      {"double quotes stripped, inner blanks kept", "[S]\nk=\"  two words  \"\n", L"S", L"k", L"d", 260,
       L"  two words  "},
      {"single quotes stripped", "[S]\nk='x'\n", L"S", L"k", L"d", 260, L"x"},
      {"unmatched quotes kept", "[S]\nk=\"x'\n", L"S", L"k", L"d", 260, L"\"x'"},
      {"a lone quote kept", "[S]\nk=\"\n", L"S", L"k", L"d", 260, L"\""},
      {"value keeps later '='", "[S]\nk=a=b\n", L"S", L"k", L"d", 260, L"a=b"},
      {"empty value is a value", "[S]\nk=\n", L"S", L"k", L"d", 260, L""},
      {"key without '=' reads as missing", "[S]\nk\n", L"S", L"k", L"d", 260, L"d"},
      {"missing key", "[S]\nother=1\n", L"S", L"k", L"d", 260, L"d"},
      {"missing section", "[T]\nk=1\n", L"S", L"k", L"d", 260, L"d"},
      {"key of another section", "[S]\n[T]\nk=1\n", L"S", L"k", L"d", 260, L"d"},
      {"first occurrence wins", "[S]\nk=1\nK=2\n", L"S", L"k", L"d", 260, L"1"},
      {"text after ']' ignored", "  [ S ] ; note\nk=1\n", L"S", L"k", L"d", 260, L"1"},
      {"value cut to buffer - 1", "[S]\nk=abcdef\n", L"S", L"k", L"d", 4, L"abc"},
      {"default cut as well", "", L"S", L"k", L"defaults", 4, L"def"},
      {"trailing blanks of the default dropped", "", L"S", L"k", L"x  ", 260, L"x"},
      {"UTF-8 text", "[S]\nk=gr\xC3\xBC\xC3\x9F\n", L"S", L"k", L"d", 260, L"gr\u00FC\u00DF"},
      {"last line without line end", "[S]\nk=v", L"S", L"k", L"d", 260, L"v"},
  };
  ScratchFolder folder;
  for (const ReadCase& c : cases) {
    // Every case writes to the same "case.ini", replacing the previous case's content.
    const std::wstring path = folder.Write("case.ini", c.file).wstring();
    EXPECT_EQ(Platform::GetProfileString(c.section, c.key, c.defaultValue, path, c.bufferChars), c.expected)
        << c.name;
  }
  // A file that does not exist gives the default; the buffer size is left to the function's
  // default argument here.
  EXPECT_EQ(Platform::GetProfileString(L"S", L"k", L"d", (folder / "missing.ini").wstring()), L"d");
}

// Only a leading sign and the decimal digits are read. A hex prefix reads as its leading 0, text
// without digits reads as 0, and an empty value falls back to the default 42. The out-of-range
// "4294967295" is expected to come back as -1.
TEST(PrivateProfile, IntegerReadTakesTheDigitPrefix) {
  SKIP_ON_WINDOWS("the system reader's integer parse differs from the POSIX reader's (hex prefixes)");
  const struct {
    const char* value;
    int expected;
  } cases[] = {
      {"12abc", 12}, {"  -7", -7}, {"+5", 5}, {"abc", 0}, {"0x10", 0}, {"", 42}, {"4294967295", -1},
  };
  ScratchFolder folder;
  for (const auto& c : cases) {
    const std::wstring path = folder.Write("int.ini", std::string("[S]\nn=") + c.value + "\n").wstring();
    EXPECT_EQ(Platform::GetProfileInt(L"S", L"n", 42, path), c.expected) << c.value;
  }
  // A section without the key also gives the default.
  const std::wstring path = folder.Write("int.ini", "[S]\n").wstring();
  EXPECT_EQ(Platform::GetProfileInt(L"S", L"n", 42, path), 42);
}

// Every case starts from the same text, which has CRLF line ends, a comment, a blank line between
// sections and a last line without a line end. Rewriting an existing key keeps its spelling but
// drops the blanks around '='. A new key goes after the section's last entry and before the blank
// line. Adding to the unterminated last section first ends its line with CRLF.
TEST(PrivateProfile, WritesChangeOnlyTheirLine) {
  SKIP_ON_WINDOWS("the byte layout is the POSIX writer's; the system writer (Wine here) lays out lines its own way");
  const std::string original = "; comment\r\n[Install]\r\nA = 1\r\n\r\n[Other]\r\nB=2";
  const struct {
    const char* name;
    std::wstring section, key, value;
    std::string expected;
  } cases[] = {
      {"existing key keeps its spelling", L"install", L"a", L"9",
       "; comment\r\n[Install]\r\nA=9\r\n\r\n[Other]\r\nB=2"},
      {"new key after the section's last entry", L"Install", L"C", L"3",
       "; comment\r\n[Install]\r\nA = 1\r\nC=3\r\n\r\n[Other]\r\nB=2"},
      {"new key in the last, unterminated section", L"Other", L"E", L"5",
       "; comment\r\n[Install]\r\nA = 1\r\n\r\n[Other]\r\nB=2\r\nE=5\r\n"},
      {"new section at the end", L"New", L"D", L"4",
       "; comment\r\n[Install]\r\nA = 1\r\n\r\n[Other]\r\nB=2\r\n[New]\r\nD=4\r\n"},
  };
  ScratchFolder folder;
  for (const auto& c : cases) {
    const auto file = folder.Write("w.ini", original);
    ASSERT_TRUE(Platform::WriteProfileString(c.section, c.key, c.value, file.wstring())) << c.name;
    EXPECT_EQ(ScratchFolder::Read(file), c.expected) << c.name;
    // Reading the value back with the caller's spelling of section and key shows the reader finds
    // the edit.
    EXPECT_EQ(Platform::GetProfileString(c.section, c.key, L"", file.wstring()), c.value) << c.name;
  }
}

// A file the writer creates uses bare LF line ends and UTF-8. Both writes land in the one section,
// in call order.
TEST(PrivateProfile, WriteCreatesTheFileAndRoundTrips) {
  SKIP_ON_WINDOWS("the byte layout is the POSIX writer's (UTF-8, CRLF); the system writer uses the ANSI code page");
  ScratchFolder folder;
  const std::wstring path = (folder / "new.ini").wstring();
  ASSERT_TRUE(Platform::WriteProfileString(L"Install", L"Path", L"/opt/Velm\u00F6ra", path));
  ASSERT_TRUE(Platform::WriteProfileString(L"Install", L"Count", L"7", path));
  EXPECT_EQ(ScratchFolder::Read(folder / "new.ini"), "[Install]\nPath=/opt/Velm\xC3\xB6ra\nCount=7\n");
  EXPECT_EQ(Platform::GetProfileInt(L"install", L"count", 0, path), 7);
  // The rewrite leaves no temporary file behind.
  size_t files = 0;
  // Only regular files are counted, so a leftover temporary file would raise the count above one.
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) files += entry.is_regular_file();
  EXPECT_EQ(files, 1u);
}

// Runs on every platform. Each write here would change the file's structure: a value with line
// breaks, a key containing '=', a section containing ']', or an empty key or section. Each must
// fail and leave the file byte for byte unchanged. A file in a missing folder is not created.
TEST(PrivateProfile, RefusesWritesThatWouldBreakTheFile) {
  ScratchFolder folder;
  const auto file = folder.Write("w.ini", "[S]\nk=1\n");
  const struct {
    std::wstring section, key, value;
  } cases[] = {
      {L"S", L"k", L"1\n[Evil]\nx=y"}, {L"S", L"a=b", L"1"}, {L"S]", L"k", L"1"}, {L"S", L"", L"1"},
      {L"", L"k", L"1"},
  };
  for (const auto& c : cases) EXPECT_FALSE(Platform::WriteProfileString(c.section, c.key, c.value, file.wstring()));
  EXPECT_EQ(ScratchFolder::Read(file), "[S]\nk=1\n");
  EXPECT_FALSE(Platform::WriteProfileString(L"S", L"k", L"1", (folder / "no-such-dir" / "x.ini").wstring()));
}

}  // namespace
