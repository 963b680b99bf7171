// Tests that start "Velmora.exe" (or expect none to run) hold one lock for
// the whole test program, so the tests of another build directory or a
// scripts/demo run on the same machine never see each other's product
// processes. CTest's RESOURCE_LOCK covers one ctest run only; this lock
// covers every run of the same user. The lock lives in the user's private
// fallback folder whatever XDG_RUNTIME_DIR says, so that scripts/demo (which
// points XDG_RUNTIME_DIR elsewhere) takes the very same file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/instance_lock.h"
#include "tests/support/env_override.h"

namespace {

class ProductProcessLock : public ::testing::Environment {
 public:
  void SetUp() override {
    EnvOverride fallbackFolder("XDG_RUNTIME_DIR", nullptr);
    bool announced = false;
    // Another holder finishes within its own test timeout; waiting longer
    // than that means something is stuck, and the test run says so.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(15);
    while (!lock_.TryAcquire(L"velmora-test-product-processes")) {
      if (std::chrono::steady_clock::now() > deadline) {
        FAIL() << "another test run or scripts/demo held the product-process lock for 15 minutes";
      }
      if (!announced) {
        std::fprintf(stderr, "waiting for another test run or scripts/demo to finish with Velmora.exe\n");
        announced = true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  }
  void TearDown() override { lock_.Release(); }

 private:
  Platform::NamedLock lock_;
};

[[maybe_unused]] const auto* const kRegistered = ::testing::AddGlobalTestEnvironment(new ProductProcessLock);

}  // namespace
