/*
 * Checks the private temporary folder that Create makes. Each folder is new, named with a
 * "velmora-" prefix and, on POSIX, open to its owner alone. Destroying the object removes the
 * folder and everything in it, but leaves alone what a symlink inside points at. CreateAt refuses
 * any name that already exists, including a symlink.
 */
#include "platform/staging_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/scratch_folder.h"
#include "tests/support/target_platform.h"

namespace {

namespace fs = std::filesystem;

TEST(StagingFolder, IsNewPrivateAndGoneWithEverythingInItButWhatLinksPointAt) {
  ScratchFolder outside;
  const fs::path precious = outside.Path() / "precious.txt";
  std::ofstream(precious) << "keep\n";
  fs::path made;
  {
    const std::unique_ptr<Platform::StagingFolder> first = Platform::StagingFolder::Create();
    const std::unique_ptr<Platform::StagingFolder> second = Platform::StagingFolder::Create();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->Path(), second->Path());
    made = fs::path(first->Path());
    EXPECT_TRUE(fs::is_directory(made));
    EXPECT_EQ(made.filename().wstring().rfind(L"velmora-", 0), 0u);
    if (!TargetIsWindows()) {
      EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all);
      // The link leads to a folder outside, so removal must delete the link itself rather than
      // follow it; precious.txt surviving proves that.
      fs::create_symlink(outside.Path(), made / "link");
    }
    std::ofstream(made / "__Package_Velmora.exe") << "package";
  }
  EXPECT_FALSE(fs::exists(made));
  EXPECT_TRUE(fs::exists(precious));
}

TEST(StagingFolder, ANameThatIsAlreadyTakenIsRefused) {
  ScratchFolder parent;
  fs::create_directory(parent.Path() / "taken");
  // An existing folder is refused with nullptr rather than reused.
  EXPECT_EQ(Platform::StagingFolder::CreateAt(parent.Path().wstring(), L"taken"), nullptr);
  if (!TargetIsWindows()) {
    // A link planted under the name the installer is about to use.
    fs::create_directory_symlink(parent.Path() / "taken", parent.Path() / "planted");
    EXPECT_EQ(Platform::StagingFolder::CreateAt(parent.Path().wstring(), L"planted"), nullptr);
    // The refused symlink's target stays empty, so nothing was created through the link.
    EXPECT_TRUE(fs::is_empty(parent.Path() / "taken"));
  }
  EXPECT_NE(Platform::StagingFolder::CreateAt(parent.Path().wstring(), L"free"), nullptr);
}

}  // namespace
