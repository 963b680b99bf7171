// The store of a download kept between runs, on real files: what it takes
// up, what it judges damaged, old, foreign or hostile (and deletes without
// following), and that its record only ever counts bytes that are there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "download/resume_store.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/target_platform.h"

namespace {

// Age rules the tests show: a record 6 days old is taken up, one 8 days old or 3 days in the
// future is deleted.
constexpr int64_t kDay = 24 * 3600;
constexpr int64_t kWritten = 1700000000;  // when the kept download was recorded
// The store's clock; SetUp puts it back to kWritten and tests move it forward or back to age the
// record.
int64_t g_now = kWritten;
// Handed to ResumeStore::Open in place of the real clock, so record ages are exact.
int64_t InjectedNow() { return g_now; }

// The address the store is opened for; opening with another one, such as .../459, counts as
// another package and deletes what is kept.
const std::string kStart = "http://127.0.0.1:1/software/458";

// The key a kept download is taken up under: changing path, length, validator, digest or engine
// makes the claim return zeros; parts is 2 to match part0 and part1.
ResumeIdentity Identity() {
  ResumeIdentity identity;
  identity.path = "/pkg/0123456789abcdef0123456789abcdef/pkg.exe";
  identity.length = 3000;
  identity.validator = "\"v1-3000\"";
  identity.digest = "0123456789abcdef0123456789abcdef";
  identity.engine = 3;
  identity.parts = 2;
  return identity;
}

class ResumeStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { g_now = kWritten; }
  std::shared_ptr<ResumeStore> Open(const std::string& start = kStart) {
    return ResumeStore::Open(folder_.WidePath(), start, &InjectedNow);
  }
  // A kept download as a run leaves it: 700 and 400 bytes held.
  void Keep() {
    auto store = Open();
    store->Claim(Identity());
    std::ofstream(folder_ / "part0", std::ios::binary) << std::string(700, 'a');
    std::ofstream(folder_ / "part1", std::ios::binary) << std::string(400, 'b');
    // Checkpoints come after the bytes are written, so each recorded held count never exceeds what
    // is in its part file.
    store->Checkpoint(0, 700);
    store->Checkpoint(1, 400);
  }
  // Read as text so cases can edit its "held=" and "file=" fields in place.
  std::string Record() const { return ScratchFolder::Read(folder_ / "download.rec"); }
  void WriteRecord(const std::string& text) const { std::ofstream(folder_ / "download.rec", std::ios::binary) << text; }
  bool Empty() const { return std::filesystem::is_empty(folder_.Path()); }

  ScratchFolder folder_;
};

// The 4 bytes appended after the last checkpoint are cut, leaving part0 at its recorded 700; a
// record 6 days old is still taken up.
TEST_F(ResumeStoreTest, TheSameFileIsTakenUpAtTheCountsOfTheRecordAndItsTail) {
  Keep();
  // Bytes written after the last record are not counted: they are cut off.
  std::ofstream(folder_ / "part0", std::ios::binary | std::ios::app) << "tail";
  std::ofstream(folder_ / "stray", std::ios::binary) << "x";
  g_now += 6 * kDay;
  auto store = Open();
  EXPECT_FALSE(std::filesystem::exists(folder_ / "stray"));  // one package at a time
  const std::vector<int64_t> held = store->Claim(Identity());
  EXPECT_EQ(held, (std::vector<int64_t>{700, 400}));
  EXPECT_EQ(std::filesystem::file_size(folder_ / "part0"), 700u);
  EXPECT_TRUE(store->Keeping());
  store->Finish();
  EXPECT_TRUE(Empty());
  store->Checkpoint(0, 10);  // a late checkpoint after the end writes nothing
  EXPECT_TRUE(Empty());
}

// Each case keeps a fresh download with Keep, then claims with one field changed; the claim must
// return zero for every part and leave the folder empty.
TEST_F(ResumeStoreTest, AnotherVersionOfTheFileStartsFromZero) {
  const struct {
    const char* name;
    void (*change)(ResumeIdentity&);
  } cases[] = {
      {"validator", [](ResumeIdentity& i) { i.validator = "\"v2-3000\""; }},
      {"length", [](ResumeIdentity& i) { i.length = 3001; }},
      {"path", [](ResumeIdentity& i) { i.path = "/pkg/other/pkg.exe"; }},
      {"digest", [](ResumeIdentity& i) { i.digest = "fedcba9876543210fedcba9876543210"; }},
      {"engine", [](ResumeIdentity& i) { i.engine = 1; i.parts = 1; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Keep();
    auto store = Open();
    ResumeIdentity identity = Identity();
    c.change(identity);
    for (const int64_t held : store->Claim(identity)) EXPECT_EQ(held, 0);
    EXPECT_TRUE(Empty());
  }
}

TEST_F(ResumeStoreTest, WithoutAValidatorNothingIsKept) {
  auto store = Open();
  ResumeIdentity identity = Identity();
  identity.validator.clear();
  store->Claim(identity);
  std::ofstream(folder_ / "part0", std::ios::binary) << std::string(700, 'a');
  store->Checkpoint(0, 700);
  EXPECT_FALSE(store->Keeping());
  EXPECT_FALSE(std::filesystem::exists(folder_ / "download.rec"));
  // The part without a record goes at the next start.
  Open();
  // The part written without a record is removed by this second Open alone.
  EXPECT_TRUE(Empty());
}

// Every one of these is deleted at the start, and the next claim finds nothing.
TEST_F(ResumeStoreTest, OldForeignDamagedAndHostileRecordsAreDeletedNeverFollowed) {
  // A file outside the folder that records try to name; it must still hold its 5000 bytes
  // afterwards, so deleting never follows a recorded path.
  ScratchFolder outside;
  const std::filesystem::path victim = outside.Write("victim", std::string(5000, 'v'));
  const struct {
    const char* name;
    std::function<void()> spoil;
    std::string start = kStart;
  } cases[] = {
      {"8 days old", [] { g_now += 8 * kDay; }},
      {"from the future", [] { g_now -= 3 * kDay; }},
      {"another package", [] {}, "http://127.0.0.1:1/software/459"},
      {"part shorter than counted",
       [this] { std::filesystem::resize_file(folder_ / "part1", 399); }},
      {"counts beyond the length",
       [this] {
         std::string r = Record();
         // "held=400" is 8 characters; the part is grown to 4000 bytes as well, so the record is
         // consistent with its file and only exceeds the identity's length of 3000.
         r.replace(r.find("held=400"), 8, "held=4000");
         std::filesystem::resize_file(folder_ / "part1", 4000);
         WriteRecord(r);
       }},
      {"a file outside the folder",
       [&] {
         std::string r = Record();
         // "file=part1" is 10 characters; it is replaced by the victim's absolute path.
         r.replace(r.find("file=part1"), 10, "file=" + victim.string());
         WriteRecord(r);
       }},
      {"a file up the tree",
       [this] {
         std::string r = Record();
         r.replace(r.find("file=part1"), 10, "file=../part1");
         WriteRecord(r);
       }},
      {"cut short", [this] { WriteRecord(Record().substr(0, Record().size() / 2)); }},
      {"garbage", [this] { WriteRecord("velmora-resume 1\nlength=x\n"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset before Keep because earlier cases moved the clock; reset again before the claim so the
    // new identity is not itself judged old.
    g_now = kWritten;
    Keep();
    c.spoil();
    auto store = Open(c.start);
    // Open alone must delete everything, before any claim is made.
    EXPECT_TRUE(Empty());
    g_now = kWritten;
    for (const int64_t held : store->Claim(Identity())) EXPECT_EQ(held, 0);
    EXPECT_EQ(ScratchFolder::Read(victim), std::string(5000, 'v'));
  }
}

TEST_F(ResumeStoreTest, LinksInTheFolderAreRemovedThemselves) {
  if (TargetIsWindows()) GTEST_SKIP() << "symbolic links need a privilege Windows does not give by default";
  ScratchFolder outside;
  const std::filesystem::path victim = outside.Write("victim", std::string(5000, 'v'));
  for (const char* linked : {"part1", "download.rec"}) {
    SCOPED_TRACE(linked);
    Keep();
    // The copy keeps the linked file's content, so the link points at something that looks valid;
    // Open must remove the link itself and leave both the victim and the copy in place.
    std::filesystem::copy_file(folder_ / linked, outside / "copy", std::filesystem::copy_options::overwrite_existing);
    if (std::string(linked) == "part1") {
      std::filesystem::remove(folder_ / linked);
      std::filesystem::create_symlink(victim, folder_ / linked);
    } else {
      std::filesystem::remove(folder_ / linked);
      std::filesystem::create_symlink(outside / "copy", folder_ / linked);
    }
    Open();
    EXPECT_TRUE(Empty());
    EXPECT_EQ(ScratchFolder::Read(victim), std::string(5000, 'v'));
    EXPECT_TRUE(std::filesystem::exists(outside / "copy"));
  }
}

}  // namespace
