// The path-and-file facility: the separator rules of this platform in a
// table, and real files read and written through wide names.
#include <gtest/gtest.h>

#include "platform/paths.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/target_platform.h"

namespace {

// Runs only on POSIX targets. Each row is checked against both ParentFolder and FileNameOf, so one
// row fixes how one path splits. For example, "/setup" gives an empty parent rather than "/", and
// a trailing separator leaves an empty file name.
TEST(Paths, SeparatorRulesOfThePlatform) {
  SKIP_ON_WINDOWS("the POSIX rules; Paths.SeparatorRulesOfWindows holds the Windows table");
  const struct {
    std::wstring path, parent, fileName;
  } split[] = {
      {L"/opt/Velmora/uninst.ep", L"/opt/Velmora", L"uninst.ep"},
      {L"uninst.ep", L"", L"uninst.ep"},
      {L"/setup", L"", L"setup"},
      {L"/opt/dir/", L"/opt/dir", L""},
      {L"/opt/a\\b", L"/opt", L"a\\b"},  // a backslash is part of a POSIX name
  };
  for (const auto& c : split) {
    EXPECT_EQ(Platform::ParentFolder(c.path), c.parent) << c.path;
    EXPECT_EQ(Platform::FileNameOf(c.path), c.fileName) << c.path;
  }

  // JoinPath adds a separator only when the folder does not already end in one. The third row
  // shows that a trailing backslash counts as a separator when joining, although splitting treats
  // a backslash as part of a name. An empty folder yields the rooted "/set.ini".
  const struct {
    std::wstring folder, name, joined;
  } joins[] = {
      {L"/opt", L"set.ini", L"/opt/set.ini"},
      {L"/opt/", L"set.ini", L"/opt/set.ini"},
      {L"C:\\x\\", L"set.ini", L"C:\\x\\set.ini"},  // typed with the other separator: not doubled
      {L"", L"set.ini", L"/set.ini"},
  };
  for (const auto& c : joins) EXPECT_EQ(Platform::JoinPath(c.folder, c.name), c.joined) << c.folder;
  // Both separator kinds become '/' on POSIX.
  EXPECT_EQ(Platform::WithPlatformSeparators(L"a\\b/c"), L"a/b/c");

  // SamePath ignores trailing, doubled and backslash separators and "." segments, but keeps case.
  // A pair of empty paths never compares equal.
  const struct {
    std::wstring a, b;
    bool same;
  } compares[] = {
      {L"/opt/Velmora", L"/opt/Velmora/", true},
      {L"/opt//./Velmora", L"\\opt\\Velmora", true},
      {L"/opt/Velmora", L"/opt/velmora", false},  // names keep their case here
      {L"/opt/Velmora", L"opt/Velmora", false},   // rooted against relative
      {L"", L"", false},
  };
  for (const auto& c : compares) EXPECT_EQ(Platform::SamePath(c.a, c.b), c.same) << c.a << L" | " << c.b;
}

// The Windows counterpart is skipped on every other target. Either separator splits, and the
// parent keeps the separators exactly as written, so "C:/Velmora/a" stays mixed.
TEST(Paths, SeparatorRulesOfWindows) {
  if (!TargetIsWindows()) GTEST_SKIP() << "the Windows rules";
  const struct {
    std::wstring path, parent, fileName;
  } split[] = {
      {L"C:\\Program Files\\Velmora\\uninst.ep", L"C:\\Program Files\\Velmora", L"uninst.ep"},
      {L"C:/Velmora/a\\b", L"C:/Velmora/a", L"b"},  // either separator splits
      {L"uninst.ep", L"", L"uninst.ep"},
  };
  for (const auto& c : split) {
    EXPECT_EQ(Platform::ParentFolder(c.path), c.parent) << c.path;
    EXPECT_EQ(Platform::FileNameOf(c.path), c.fileName) << c.path;
  }
  EXPECT_EQ(Platform::JoinPath(L"C:\\x", L"set.ini"), L"C:\\x\\set.ini");
  EXPECT_EQ(Platform::JoinPath(L"C:/x/", L"set.ini"), L"C:/x/set.ini");
  EXPECT_EQ(Platform::WithPlatformSeparators(L"a\\b/c"), L"a\\b\\c");

  // On Windows, comparison ignores case and the kind of separator and drops "." segments. It still
  // tells a drive-rooted path from a relative one.
  const struct {
    std::wstring a, b;
    bool same;
  } compares[] = {
      {L"C:\\Program Files\\Velmora", L"c:/program files/VELMORA/", true},  // no case on Windows
      {L"C:\\x\\.\\y", L"C:\\x\\y", true},
      {L"C:\\x", L"x", false},  // rooted against relative
      {L"C:\\x", L"C:\\y", false},
  };
  for (const auto& c : compares) EXPECT_EQ(Platform::SamePath(c.a, c.b), c.same) << c.a << L" | " << c.b;
}

// The file name mixes CJK characters with one character outside the Basic Multilingual Plane. This
// checks that wide names reach the disk intact in the platform's native form.
TEST(Paths, FilesOpenAndReadThroughWideNames) {
  ScratchFolder folder;
  const std::wstring name = Platform::JoinPath(folder.WidePath(), L"安装\U0001F600.bin");
  {
    const Platform::OwnedFile file = Platform::OpenFile(name, "wb");
    ASSERT_TRUE(file);
    ASSERT_EQ(std::fwrite("abcdef", 1, 6, file.get()), 6u);
  }
  // POSIX: the name is UTF-8 on disk; Windows keeps it wide.
  EXPECT_EQ(ScratchFolder::Read(TargetIsWindows() ? std::filesystem::path(name)
                                                  : folder / "安装\xF0\x9F\x98\x80.bin"),
            "abcdef");

  // The size limit is inclusive: the 6-byte file reads with a limit of 6 but gives TooLarge at 5.
  // On that refusal the output vector is left empty, not partly filled. A folder and a missing
  // file both report CannotOpen.
  std::vector<uint8_t> bytes;
  EXPECT_EQ(Platform::ReadWholeFile(name, 6, bytes), Platform::ReadFileStatus::Ok);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "abcdef");
  EXPECT_EQ(Platform::ReadWholeFile(name, 5, bytes), Platform::ReadFileStatus::TooLarge);
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(Platform::ReadWholeFile(folder.WidePath(), 100, bytes), Platform::ReadFileStatus::CannotOpen);
  EXPECT_EQ(Platform::ReadWholeFile(name + L".missing", 100, bytes), Platform::ReadFileStatus::CannotOpen);
  const std::wstring empty = Platform::JoinPath(folder.WidePath(), L"empty");
  // The returned OwnedFile is a temporary, so the file is closed at the end of this statement and
  // stays empty. Reading it with a limit of 0 is therefore Ok.
  Platform::OpenFile(empty, "wb");
  EXPECT_EQ(Platform::ReadWholeFile(empty, 0, bytes), Platform::ReadFileStatus::Ok);
  EXPECT_TRUE(bytes.empty());
  // An empty name yields no open file.
  EXPECT_FALSE(Platform::OpenFile(L"", "rb"));
}

}  // namespace
