// Program signatures on the running system (Windows; these run under Wine):
// the verdicts on the signed samples, and the package runner refusing every
// sample but the maker's before it runs.
//
// Where Wine differs from Windows: Wine's chain engine accepts a valid
// signature whose chain ends at an authority nobody trusts, so there the
// "untrusted" sample reads Trusted (Windows: Invalid, CERT_E_UNTRUSTEDROOT),
// and the test's trusted authority makes no difference to the verdicts.
// Revocation: the samples carry no revocation addresses, so Windows cannot
// learn their status and judges them as on a machine that is offline (the
// trusted sample still reads Trusted); a revoked certificate is not
// exercised.
#include "platform/code_signature.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <vector>

#include "install/install_codes.h"
#include "install/installer.h"
#include "install/package_trust.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/pinned_file.h"
#include "platform/process_info.h"
#include "tests/signatures/test_root_store_win32.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_host.h"

namespace {

using Platform::SignatureVerdict;

std::wstring Sample(const std::wstring& name) {
  return Platform::JoinPath(Platform::JoinPath(Platform::ParentFolder(Platform::ExecutablePath()), L"signed-samples"),
                            name);
}

class SignatureTest : public ::testing::Test {
 protected:
  TrustedTestRoot root_{Sample(L"root.der")};
};

// By path and by the pinned file's handle alike. Only the maker's full
// subject is trusted: its common name under another organisation, or with
// none, is someone else.
TEST_F(SignatureTest, VerdictsOnTheSamples) {
  ASSERT_TRUE(root_.Added());
  ASSERT_TRUE(Platform::ProgramSignaturesSupported());
  const struct {
    const wchar_t* file;
    SignatureVerdict verdict;
  } cases[] = {
      {L"unsigned.exe", SignatureVerdict::Unsigned},
      {L"signed.exe", SignatureVerdict::Trusted},
      {L"foreign.exe", SignatureVerdict::ForeignPublisher},
      {L"impostor.exe", SignatureVerdict::ForeignPublisher},
      {L"nameless.exe", SignatureVerdict::ForeignPublisher},
      {L"tampered.exe", SignatureVerdict::Invalid},
      {L"untrusted.exe", RunningUnderWine() ? SignatureVerdict::Trusted : SignatureVerdict::Invalid},
  };
  for (const auto& c : cases) {
    const std::string name = std::filesystem::path(c.file).string();
    ASSERT_TRUE(std::filesystem::exists(Sample(c.file)));
    EXPECT_EQ(Platform::VerifyProgramSignature(Sample(c.file), kPackagePublisher), c.verdict) << name;
    const Platform::PinnedFile pin(Sample(c.file));
    ASSERT_TRUE(pin.Held()) << name;
    EXPECT_EQ(Platform::VerifyProgramSignature(pin, Sample(c.file), kPackagePublisher), c.verdict) << name;
  }
  EXPECT_NE(Platform::VerifyProgramSignature(Sample(L"missing.exe"), kPackagePublisher), SignatureVerdict::Trusted);
  const Platform::PinnedFile missing(Sample(L"missing.exe"));
  EXPECT_EQ(Platform::VerifyProgramSignature(missing, Sample(L"missing.exe"), kPackagePublisher),
            SignatureVerdict::Unsigned);
}

// The codes of one package run, waited for until its verdict.
class Verdicts {
 public:
  StageCallback Callback() {
    return [this](int32_t code, double value, const wchar_t*) {
      std::lock_guard<std::mutex> lock(mutex_);
      codes_.push_back(code);
      if (code == IST_CODE_FAIL) failValue_ = value;
      changed_.notify_all();
    };
  }
  bool Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(60), [this] {
      for (int32_t code : codes_)
        if (code == IST_CODE_SUCCESS || code == IST_CODE_FAIL) return true;
      return false;
    });
  }
  std::vector<int32_t> Codes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return codes_;
  }
  double FailValue() {
    std::lock_guard<std::mutex> lock(mutex_);
    return failValue_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<int32_t> codes_;
  double failValue_ = -1.0;
};

TEST_F(SignatureTest, PackageRunnerRunsOnlyTheMakersPackage) {
  ASSERT_TRUE(root_.Added());
  const struct {
    const wchar_t* file;
    bool runs;
  } cases[] = {{L"unsigned.exe", false}, {L"foreign.exe", false}, {L"tampered.exe", false}, {L"signed.exe", true}};
  for (const auto& c : cases) {
    ScratchFolder folder;
    const std::filesystem::path package = folder.Path() / "__Package_Velmora.exe";
    std::filesystem::copy_file(std::filesystem::path(Sample(c.file)), package);
    const std::filesystem::path marker = package.string() + ".ran";
    Verdicts verdicts;
    {
      CInstaller runner(verdicts.Callback(), L"\"" + package.wstring() + L"\"", L"", true, true, true);
      runner.SetTrustCheck(MakeTrustCheck(true));
      runner.Start();
      ASSERT_TRUE(verdicts.Wait());
    }
    const std::string name = std::filesystem::path(c.file).string();
    EXPECT_EQ(std::filesystem::exists(marker), c.runs) << name;
    EXPECT_EQ(std::filesystem::exists(package), c.runs) << name;  // the orchestrator deletes it after a run
    if (c.runs) {
      EXPECT_EQ(verdicts.Codes().back(), IST_CODE_SUCCESS) << name;
    } else {
      EXPECT_EQ(verdicts.Codes(), (std::vector<int32_t>{IST_CODE_FAIL})) << name;
      EXPECT_DOUBLE_EQ(verdicts.FailValue(), kRefusedUnsigned) << name;
    }
  }
}

// Between the check and the start nobody may swap the approved file.
TEST(PinnedFileTest, PinnedFileCannotBeReplacedOrDeleted) {
  ScratchFolder folder;
  const std::filesystem::path file = folder.Path() / "program.exe";
  std::filesystem::copy_file(std::filesystem::path(Sample(L"signed.exe")), file);
  {
    Platform::PinnedFile pin(file.wstring());
    ASSERT_TRUE(pin.Held());
    EXPECT_FALSE(Platform::DeleteOneFile(file.wstring()));
    EXPECT_FALSE(Platform::OpenFile(file.wstring(), "r+b"));
    EXPECT_TRUE(Platform::OpenFile(file.wstring(), "rb"));
  }
  EXPECT_TRUE(Platform::DeleteOneFile(file.wstring()));
  EXPECT_FALSE(Platform::PinnedFile(file.wstring()).Held());
}

}  // namespace
